// A node's running actions: started, stepped once a frame, stopped.
#include <algorithm>

#include "platform/engine/graph/actions.h"
#include "platform/engine/graph/node.h"
#include "platform/engine/graph/tree_state.h"

namespace eng {

using detail::DueAction;

namespace {

uint64_t actionPassNow() {
    const auto& pass = detail::framePass();
    return pass.inActions ? pass.actions : 0;
}

void noteAttached(Node* node, Node*& owner, int& entries, bool& several) {
    if (entries == 0) {
        owner = node;
        entries = 1;
    } else if (owner == node) {
        ++entries;
    } else {
        several = true;
    }
}

}  // namespace

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    action->retain();
    action->startWithTarget(this);
    actions_.push_back(RunningAction{action, actionPassNow()});
    ++liveActions_;
    noteAttached(this, action->owner_, action->ownerEntries_, action->onSeveralNodes_);
    if (!inFrameList()) detail::framePass().workMoved = true;
    return action;
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [action](const RunningAction& r) { return r.action == action; });
    if (it != actions_.end()) stopActionAt(static_cast<size_t>(it - actions_.begin()));
}

void Node::stopActionAt(size_t index) {
    Action* action = actions_[index].action;
    // While the node steps its actions the list keeps its places.
    if (steppingActions_) {
        actions_[index].action = nullptr;
    } else {
        actions_.erase(actions_.begin() + static_cast<ptrdiff_t>(index));
    }
    --liveActions_;
    if (action->owner_ == this && --action->ownerEntries_ == 0) action->owner_ = nullptr;
    action->stop();
    action->release();
}

void Node::stopAllActions() {
    std::vector<RunningAction> actions;
    actions.swap(actions_);
    liveActions_ = 0;
    for (auto& r : actions) {
        if (!r.action) continue;
        if (r.action->owner_ == this && --r.action->ownerEntries_ == 0) r.action->owner_ = nullptr;
        r.action->stop();
        r.action->release();
    }
}

int Node::getNumberOfRunningActions() const { return static_cast<int>(liveActions_); }

void Node::closeActionGaps() {
    if (liveActions_ == actions_.size()) return;
    std::erase_if(actions_, [](const RunningAction& r) { return r.action == nullptr; });
}

void Node::stepActions(float dt) {
    if (liveActions_ == 0) return;
    const uint64_t pass = detail::framePass().actions;
    std::vector<DueAction>& due = detail::treeState().dueActions;
    const size_t first = due.size();
    for (size_t i = 0; i < actions_.size(); ++i) {
        const RunningAction& r = actions_[i];
        if (!r.action || (r.bornPass != 0 && r.bornPass == pass)) continue;
        r.action->retain();
        due.push_back({r.action, i});
    }
    const size_t end = due.size();
    // An action still runs here while it is this node's alone and counted, or,
    // for one run on several nodes, while the list holds it.
    auto attached = [this](Action* a) {
        if (!a->onSeveralNodes_) return a->owner_ == this && a->ownerEntries_ > 0;
        return std::any_of(actions_.begin(), actions_.end(),
                           [a](const RunningAction& r) { return r.action == a; });
    };
    const bool outer = !steppingActions_;
    steppingActions_ = true;
    // Done at the end, also when a step ends a strict-assets run by throwing:
    // the gaps closed and the due actions let go of.
    struct AfterStepping {
        Node& node;
        std::vector<DueAction>& due;
        size_t first, end;
        bool outer;
        ~AfterStepping() {
            if (outer) {
                node.steppingActions_ = false;
                node.closeActionGaps();
            }
            for (size_t i = first; i < end; ++i) due[i].action->release();
            due.resize(first);
        }
    } const afterStepping{*this, due, first, end, outer};
    for (size_t i = first; i < end; ++i) {
        Action* a = due[i].action;
        // An earlier callback may have stopped it, or taken the node out.
        if (!running_ || !attached(a)) continue;
        a->step(dt);
        if (!a->isDone()) continue;
        // Its only entry still in its place: no search.
        const size_t at = due[i].index;
        if (steppingActions_ && !a->onSeveralNodes_ && a->ownerEntries_ == 1 && at < actions_.size() &&
            actions_[at].action == a) {
            stopActionAt(at);
        } else {
            stopAction(a);
        }
    }
}

}  // namespace eng
