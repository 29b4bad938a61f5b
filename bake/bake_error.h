#pragma once
// The one error type of the content baker. Every message names the file (or
// the font and character) it came from, since the baker's output is read in a
// build log, far from the source that caused it.

#include <stdexcept>
#include <string>

namespace bake {

class BakeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace bake
