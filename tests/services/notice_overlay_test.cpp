// The notices about the player's record: shown one at a time across the top
// of the screen, each until a tap on it or the Return key dismisses it.
#include <gtest/gtest.h>

#include "engine/render/notice_overlay.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"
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
  std::string ShownText() {
    GameObject* o = tw->FindByPath("Notice/Text");
    return o ? o->GetComponent<Text>()->text : std::string();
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
  EXPECT_EQ(ShownText().rfind("first\n", 0), 0u) << ShownText();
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

}  // namespace
}  // namespace dd::test
