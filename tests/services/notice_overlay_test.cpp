// The notices about the player's record: shown one at a time across the top
// of the screen, each until a tap on it or the Return key dismisses it.
#include <gtest/gtest.h>

#include "engine/render/notice_overlay.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/files.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

class NoticeOverlayTest : public ::testing::Test {
 protected:
  // One frame of the app: input, the frame, then the overlay's turn.
  void Frame() {
    tw.Step();
    notices.Tick(tw.world());
  }
  std::string ShownText(const std::string& label = "Text") {
    GameObject* o = tw->FindByPath("Notice/" + label);
    return o ? o->GetComponent<Text>()->text : std::string("(none)");
  }
  TestWorld tw;
  NoticeOverlay notices;
};

TEST_F(NoticeOverlayTest, EachNoticeStaysUntilATapOrReturnDismissesIt) {
  notices.Post("first");
  notices.Post("second");
  notices.Post("first");  // the same trouble is told once
  Frame();
  EXPECT_EQ(notices.shown(), "first");
  EXPECT_EQ(ShownText(), "first");
  EXPECT_EQ(ShownText("Hint"), "(tap here or press Return to close)");
  EXPECT_EQ(ShownText("File"), "(none)");
  Frame();
  EXPECT_EQ(notices.shown(), "first") << "it waits for the player";

  // A tap on the box, near the top middle of the screen (y grows upwards).
  const Vec2 onTheBox{tw->screen().width / 2.f, tw->screen().height - 40.f};
  tw.input().PointerDown(onTheBox);
  Frame();
  tw.input().PointerUp(onTheBox);
  Frame();
  Frame();
  EXPECT_EQ(notices.shown(), "second");

  tw.input().KeyDown(Key::Return);
  Frame();
  Frame();
  EXPECT_EQ(notices.shown(), "");
  EXPECT_EQ(tw->FindByPath("Notice"), nullptr);
}

// A notice in Arabic says how to close it in Arabic; the file it names is
// drawn as it is, never shaped (its digits stay Latin).
TEST_F(NoticeOverlayTest, ANoticeNamesItsFileAsItIsAndSpeaksItsLanguage) {
  notices.Post(PlayerNotice{"shaped words", "/data/Data.damaged.1", true});
  notices.Post(PlayerNotice{"shaped words", "/data/Data.damaged.1", true});  // told once
  Frame();
  EXPECT_EQ(ShownText(), "shaped words");
  EXPECT_EQ(ShownText("File"), "/data/Data.damaged.1");
  const auto hint = CodePoints(ShownText("Hint"));
  ASSERT_FALSE(hint.empty());
  for (uint32_t cp : hint) EXPECT_TRUE(cp == ' ' || (cp >= 0xFE70 && cp <= 0xFEFF)) << cp;
  tw.input().KeyDown(Key::Return);
  Frame();
  Frame();
  EXPECT_EQ(notices.shown(), "") << "and nothing waits behind it";
}

}  // namespace
}  // namespace dd::test
