#include "platform/engine/default_view.h"

#include <memory>

#include "platform/engine/engine_context.h"

namespace eng {
namespace {

class DefaultView : public View {
public:
    explicit DefaultView(std::string title) : title_(std::move(title)) {}
    Size frameSize() const override { return {768, 1024}; }
    const std::string& title() const override { return title_; }

private:
    std::string title_;
};

}  // namespace

View* createDefaultView(const std::string& title) {
    std::unique_ptr<View>& view = Engine::current().ownView;
    view = std::make_unique<DefaultView>(title);
    return view.get();
}

}  // namespace eng
