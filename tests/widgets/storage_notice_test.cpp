// The settings page's note that settings are not kept shows only in a run
// without a usable data folder.

#include <gtest/gtest.h>

#include "host/paths.h"
#include "host/scene.h"
#include "widgets/CStorageNotice.h"

namespace {

TEST(StorageNoticeTest, ShowsOnlyWhileSettingsAreNotKept) {
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept);
    if (!kept) host::setDataDirUnavailable("it is not a folder");
    host::World world;
    host::SceneObject& page = world.createObject("Page");
    page.setActive(false);
    host::SceneObject& note = world.createObject("Note");
    note.setParent(&page, false);
    note.addComponent<CStorageNotice>();
    page.setActive(true);  // the page opens
    world.runFrame(0.02f);
    EXPECT_EQ(note.activeInHierarchy(), !kept);
    EXPECT_TRUE(page.activeSelf());
    host::setDataDirUnavailable(std::nullopt);
  }
}

}  // namespace
