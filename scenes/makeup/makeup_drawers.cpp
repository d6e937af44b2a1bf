// The drawer on the left edge, by the category names, and the tool pages of
// the desk tray.
#include <algorithm>

#include "scenes/makeup/makeup_scene.h"

namespace {

constexpr int kFullOpacity = 255;
constexpr int kDimmed = 100;
constexpr float kPageSlide = 0.5f;

}  // namespace

void MakeUpScene::desk_in() { drawers.slideIn(); }
void MakeUpScene::desk_out() { drawers.slideOut(); }

void MakeUpScene::eyelance_in() { drawers.fill(Lashes); }
void MakeUpScene::eyeliner_in() { drawers.fill(Eyeliner); }
void MakeUpScene::eyebrow_in() { drawers.fill(Eyebrow); }
void MakeUpScene::blush_in() { drawers.fill(Blush); }
void MakeUpScene::lipstick_in() { drawers.fill(Lips); }
void MakeUpScene::eyeshadow_in() { drawers.fill(Shadow); }
void MakeUpScene::hair_in() { drawers.fill(Hair); }
void MakeUpScene::earing_in() { drawers.fill(Earrings); }
void MakeUpScene::eyelance_out() { drawers.empty(Lashes); }
void MakeUpScene::eyeliner_out() { drawers.empty(Eyeliner); }
void MakeUpScene::eyebrow_out() { drawers.empty(Eyebrow); }
void MakeUpScene::blush_out() { drawers.empty(Blush); }
void MakeUpScene::lipstick_out() { drawers.empty(Lips); }
void MakeUpScene::eyeshadow_out() { drawers.empty(Shadow); }
void MakeUpScene::hair_out() { drawers.empty(Hair); }
void MakeUpScene::earing_out() { drawers.empty(Earrings); }

// --- tool pages --------------------------------------------------------------

bool MakeUpScene::toolPagesSliding() const {
    for (int page = 1; page <= kPageCount; ++page) {
        if (toolLayer(page)->getNumberOfRunningActions() > 0) return true;
    }
    return false;
}

// direction -1 slides one page to the left, +1 to the right.
void MakeUpScene::slidePage(eng::Layer* layer, float direction) {
    const eng::Vec2 from = layer->getPosition();
    const eng::Vec2 to{from.x + direction * kPageWidth * visibleSize.width / 768.0f, from.y};
    layer->runAction(eng::EaseBackOut::create(eng::MoveTo::create(kPageSlide, to)));
}

// step +1 turns to the next page, -1 to the previous one. Leaving a page
// closes the drawer and empties the categories of that page.
void MakeUpScene::turnToolPage(int step) {
    if (toolPagesSliding()) return;
    const int from = toolPageIndex + 1;
    toolPageIndex += step;
    if (toolPageIndex < 0 || toolPageIndex >= kPageCount) {
        toolPageIndex = std::clamp(toolPageIndex, 0, kPageCount - 1);
        return;
    }
    const int to = from + step;
    activity::playEffect("Hair clip.mp3");
    desk_out();
    drawers.closePage(from);
    toolsPrevButton->setOpacity(to == 1 ? kDimmed : kFullOpacity);
    toolsNextButton->setOpacity(to == kPageCount ? kDimmed : kFullOpacity);
    toolPage = to;
    slidePage(toolLayer(std::min(from, to)), static_cast<float>(-step));
    slidePage(toolLayer(std::max(from, to)), static_cast<float>(-step));
}
