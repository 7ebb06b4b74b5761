/*
 * Builds an ad's screen out of UI objects under one root canvas and updates it as the video plays.
 * The constructor lays out the shade, the title, a video or card picture and the close button.
 * BuildVideo alone sets the pointers that ShowPlayed and ShowRewardEarned work through, so on a
 * card both do nothing. The close button only raises a flag for the owner to read; Remove is what
 * takes the objects away.
 */
#include "engine/render/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"
#include "platform/ui.h"

namespace dd {

namespace {

using L = AdOverlayLayout;

const Color kShade(0.03f, 0.04f, 0.08f, 0.94f);
const Color kPitch(0.13f, 0.45f, 0.18f, 1.f);
const Color kPitchBand(0.16f, 0.52f, 0.21f, 1.f);
const Color kCentreLine(0.9f, 0.95f, 0.9f, 0.8f);
const Color kPlainBall(1.f, 0.85f, 0.2f, 1.f);  // a ball drawn without its art
const Color kBarBack(0.25f, 0.25f, 0.3f, 1.f);
const Color kBarFill(1.f, 0.8f, 0.1f, 1.f);
const Color kCard(0.16f, 0.3f, 0.62f, 1.f);
const Color kCloseBack(0.9f, 0.9f, 0.92f, 1.f);
const Color kCloseText(0.1f, 0.1f, 0.12f, 1.f);

GameObject& Element(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                    Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
  GameObject& o = w.CreateObject(name, &parent);
  auto& r = o.AddComponent<UIRect>();
  r.anchor = anchor;
  r.position = position;
  r.size = size;
  r.pivot = pivot;
  return o;
}

Image& Fill(GameObject& o, Color c) {
  auto& img = o.AddComponent<Image>();
  img.color = c;
  return img;
}

Text& Label(GameObject& o, const Font* font, const std::string& text, int size, Color c = Color::White()) {
  auto& t = o.AddComponent<Text>();
  t.font = font;
  t.text = text;
  t.fontSize = size;
  t.color = c;
  t.fit = true;  // the words are the game's, in either language
  return t;
}

const Font* ArtFont(World& w, const std::string& name) {
  Assets* assets = w.services().assets;
  return assets && !name.empty() ? assets->GetFont(name) : nullptr;
}

const Sprite* ArtSprite(World& w, const std::string& name) {
  Assets* assets = w.services().assets;
  return assets && !name.empty() ? assets->GetSprite(name) : nullptr;
}

}  // namespace

// The words are fetched once, here, so an overlay keeps its language for as long as it is shown.
AdOverlay::AdOverlay(World& w, Kind kind, const AdOverlayArt& art, double videoLength)
    : videoLength_(videoLength), texts_(art.texts ? art.texts() : AdOverlayTexts{}) {
  const Font* font = ArtFont(w, texts_.font.empty() ? art.font : texts_.font);
  GameObject& root = w.CreateObject(kRootName);
  w.DontDestroyOnLoad(root);
  root.AddComponent<Canvas>().sortingOrder = L::kSortingOrder;
  // Must be set before BuildVideo, which hangs the progress bar on the root rather than on the
  // picture.
  root_ = &root;
  rootId_ = root.id();

  // The shade takes every press meant for the game below.
  Fill(Element(w, root, "Shade", {0.5f, 0.5f}, {0, 0}, L::kShadeSize), kShade);
  Label(Element(w, root, "Title", {0.5f, 1.f}, L::kTitleAt, L::kTitleSize, {0.5f, 1.f}), font, texts_.title,
        L::kTitleFontSize);
  GameObject& screen = Element(w, root, "Screen", {0.5f, 0.5f}, L::kScreenAt, L::kScreenSize);
  if (kind == Kind::Video)
    BuildVideo(w, screen, art, font);
  else
    BuildCard(w, screen, font);
  BuildClose(w, root, font);
}

// The fake video: a ball rolling across a pitch into the goal.
void AdOverlay::BuildVideo(World& w, GameObject& screen, const AdOverlayArt& art, const Font* font) {
  const Vec2 size = L::kScreenSize;
  Fill(screen, kPitch);
  // Four bands on a 760 wide picture are 95 wide each. Their left edges fall at 95, 285, 475 and
  // 665, so dark and light stripes alternate and the last one ends exactly at 760.
  const float band = size.x / (2.f * L::kPitchBands);
  for (int i = 0; i < L::kPitchBands; ++i)
    Fill(Element(w, screen, "Band" + std::to_string(i), {0.f, 0.5f}, {band * static_cast<float>(2 * i + 1), 0},
                 {band, size.y}, {0.f, 0.5f}),
         kPitchBand);
  Fill(Element(w, screen, "Line", {0.5f, 0.5f}, {0, 0}, {L::kCentreLineWidth, size.y}), kCentreLine);
  Image& goal = Fill(Element(w, screen, "Goal", {1.f, 0.5f}, L::kGoalAt, L::kGoalSize, {1.f, 0.5f}), Color::White());
  goal.sprite = ArtSprite(w, art.goal);
  GameObject& ball = Element(w, screen, "Ball", {0.f, 0.5f}, {L::kBallStartX, L::kBallY}, {L::kBallSize, L::kBallSize});
  const Sprite* ballArt = ArtSprite(w, art.ball);
  Fill(ball, ballArt ? Color::White() : kPlainBall).sprite = ballArt;
  ball_ = ball.GetComponent<UIRect>();
  caption_ = &Label(Element(w, screen, "Caption", {0.5f, 1.f}, L::kCaptionAt, L::kCaptionSize, {0.5f, 1.f}), font,
                    SecondsLeft(0), L::kCaptionFontSize);

  // Placed from the root's centre: half the picture's height and the gap put the bar's centre at
  // -170 - 20 = -190.
  GameObject& bar = Element(w, *root_, "Progress", {0.5f, 0.5f},
                            {0, -size.y / 2 - L::kProgressGap},
                            {size.x, L::kProgressHeight});
  Fill(bar, kBarBack);
  GameObject& fill = Element(w, bar, "Fill", {0.5f, 0.5f}, {0, 0}, {size.x, L::kProgressHeight});
  auto& fillImage = Fill(fill, kBarFill);
  fillImage.fillAmount = 0.f;
  auto& slider = bar.AddComponent<Slider>();
  slider.minValue = 0.f;
  // The slider's range is the video's length, so ShowPlayed can hand it plain seconds.
  slider.maxValue = static_cast<float>(videoLength_);
  slider.fill = &fillImage;
  slider.SetValue(0.f);
  progress_ = &slider;
}

void AdOverlay::BuildCard(World& w, GameObject& screen, const Font* font) {
  Fill(screen, kCard);
  Label(Element(w, screen, "Caption", {0.5f, 0.5f}, {0, 0}, L::kCardCaptionSize), font, texts_.card,
        L::kCaptionFontSize);
}

void AdOverlay::BuildClose(World& w, GameObject& root, const Font* font) {
  GameObject& close = Element(w, root, "Close", {1.f, 1.f}, L::kCloseAt, L::kCloseSize, {1.f, 1.f});
  Fill(close, kCloseBack);
  auto& button = close.AddComponent<Button>();
  // The listener holds its own share of the flag and not `this`, so a click that comes after the
  // AdOverlay is gone still writes to live memory.
  auto clicked = closeClicked_;
  button.AddListener([clicked] { *clicked = true; });
  Label(Element(w, close, "Label", {0.5f, 0.5f}, {0, 0}, L::kCloseSize), font, texts_.close, L::kCloseFontSize,
        kCloseText);
}

// Asks by id, because root_ is not cleared when the world destroys the object and must not be
// followed before this check.
bool AdOverlay::Alive(World& w) const { return w.IsAlive(rootId_); }

// Call only while Alive: the null check tells a card from a video, not whether the objects still
// exist. With a 10 second video, 5 seconds played puts the ball at 40 + 0.5 * 650 = 365 and the
// countdown at 5.
void AdOverlay::ShowPlayed(double seconds) {
  if (!progress_) return;
  // Capped so that the ball stops at the end of its run, x = 690, however long the video is said
  // to have played.
  const double shown = std::min(seconds, videoLength_);
  progress_->SetValue(static_cast<float>(shown));
  ball_->position.x = L::kBallStartX + static_cast<float>(shown / videoLength_) * L::kBallRunLength;
  caption_->text = SecondsLeft(seconds);
}

// A later ShowPlayed writes the countdown over this caption again.
void AdOverlay::ShowRewardEarned() {
  if (caption_) caption_->text = texts_.rewardEarned;  // what it is worth is the game's to say
}

std::string AdOverlay::SecondsLeft(double played) const {
  // Rounded up, so 9.2 of 10 seconds played still shows 1, and 0 appears only once the whole
  // length has played. Playing past the end stays at 0.
  const int left = static_cast<int>(std::ceil(std::max(0.0, videoLength_ - played)));
  return texts_.secondsLeft ? texts_.secondsLeft(left) : std::to_string(left);
}

void AdOverlay::Remove(World& w) {
  if (!Alive(w)) return;
  // Switched off first, since the object itself lasts until the end of the frame.
  root_->SetActive(false);
  w.Destroy(*root_);
}

}  // namespace dd
