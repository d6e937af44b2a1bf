// The drawer on the left edge, by the category names, and the tool pages of
// the desk tray.
#include "scenes/makeup/makeup_internal.h"
#include "scenes/makeup/makeup_scene.h"

namespace {

constexpr int kFullOpacity = 255;
constexpr int kDimmed = 100;
constexpr float kPageSlide = 0.5f;

void playPageSound() { activity::playEffect("Hair clip.mp3"); }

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
    const eng::Vec2 to{from.x + direction * makeup::kPageWidth * visibleSize.width / 768.0f, from.y};
    layer->runAction(eng::EaseBackOut::create(eng::MoveTo::create(kPageSlide, to)));
}

// Leaving a page closes the drawer and empties the categories of that page.
void MakeUpScene::leavePage(int page) {
    desk_out();
    const auto rows = makeup::categories();
    for (size_t c = 0; c < rows.size(); ++c) {
        if (rows[c].page != page) continue;
        drawers.empty(static_cast<int>(c));
        drawers[c].open = 0;
    }
}

void MakeUpScene::pageForwardStep() {
    if (toolPagesSliding()) return;
    const int from = toolPageIndex + 1;
    if (++toolPageIndex >= kPageCount) {
        toolPageIndex = kPageCount - 1;
        return;
    }
    playPageSound();
    leavePage(from);
    if (from + 1 == kPageCount) {
        toolsNextButton->setOpacity(kDimmed);
    } else {
        toolsPrevButton->setOpacity(kFullOpacity);
    }
    toolPage = from + 1;
    slidePage(toolLayer(from), -1);
    slidePage(toolLayer(from + 1), -1);
}

void MakeUpScene::pageBackStep() {
    if (toolPagesSliding()) return;
    const int from = toolPageIndex + 1;
    if (--toolPageIndex < 0) {
        toolPageIndex = 0;
        return;
    }
    playPageSound();
    if (from == kPageCount) toolsNextButton->setOpacity(kFullOpacity);
    leavePage(from);
    if (from - 1 == 1) toolsPrevButton->setOpacity(kDimmed);
    toolPage = from - 1;
    slidePage(toolLayer(from - 1), 1);
    slidePage(toolLayer(from), 1);
}
