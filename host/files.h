#pragma once
// Files kept between runs: the one way this app replaces a file on disk, and
// text files in the user's data folder (host::dataDir()) by relative name.
//
// Replacing is atomic: the bytes go to a temporary file of that write alone
// (<file>.tmp-<process id>-<n>) in the same folder, which is synced, renamed
// over the file, and then the folder is synced too. A crash or a full disk at
// any moment leaves either the old file whole or the new one, never a mix;
// the temporary file is removed when a write fails. Two processes replacing
// the same file at once both succeed, and the file is the one renamed last.
//
// Names in the data folder come from content and from users, so they are
// relative and stay inside it: an empty name, an absolute one or one with a
// ".." step is refused with an error naming it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Points in writeFileAtomically where the test fault hook is called.
enum class WriteStage { Opened, HalfWritten, Written, Synced, BeforeRename };
using WriteFault = std::function<void(WriteStage)>;

// Replaces (or creates) the file with exactly these bytes, creating its
// folder if needed. Returns false with *error saying what failed (the file
// and the reason); the old file is then as it was. A fault hook that throws
// makes the write fail at that stage, with the exception's text in *error.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr,
                         const WriteFault& fault = {});

// Removes the temporary files that writers of this file which are no longer
// running (killed mid-write) left behind.
void removeStaleTemporaries(const std::filesystem::path& file);

// The whole file, or nullopt with an error naming the file.
std::optional<std::string> readFileText(const std::filesystem::path& file, std::string* error = nullptr);

// The path of a data-folder file by relative name, or nullopt with an error
// (refused name, or no data folder).
std::optional<std::filesystem::path> dataFilePath(std::string_view name, std::string* error = nullptr);

// Whether the name is a regular file in the data folder; false for a refused name.
bool dataFileExists(std::string_view name);
std::optional<std::string> readDataText(std::string_view name, std::string* error = nullptr);
// Atomic, as above; subfolders of the name are created.
bool writeDataText(std::string_view name, std::string_view text, std::string* error = nullptr);

}  // namespace host
