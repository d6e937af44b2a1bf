// A node's schedules: calls at an interval, every frame or once.
#include <cmath>

#include "platform/engine/graph/node.h"
#include "platform/engine/graph/tree_state.h"

namespace eng {

namespace {

// Absorbs the rounding of summed frame times (six 1/60 s frames make 0.1 s).
constexpr double kScheduleEpsilon = 1e-6;
// Most calls of one interval schedule in a single long frame.
constexpr int kMaxCatchUpCalls = 100;

// Float intervals such as 0.1f are meant as the decimal value.
double decimalSeconds(float seconds) {
    if (!(seconds > 0)) return 0;
    return std::round(static_cast<double>(seconds) * 1e6) / 1e6;
}

uint64_t schedulePassNow() {
    const auto& pass = detail::framePass();
    return pass.inSchedules ? pass.schedules : 0;
}

}  // namespace

Node::ScheduleEntry* Node::findSchedule(const std::string& key) const {
    if (!schedules_) return nullptr;
    const auto it = schedules_->byKey.find(key);
    return it == schedules_->byKey.end() ? nullptr : it->second;
}

bool Node::hasSchedules() const { return schedules_ && !schedules_->byKey.empty(); }

// Takes one live entry out: it stays in the list as a gap.
void Node::forgetSchedule(ScheduleEntry* entry) {
    entry->cancelled = true;
    schedules_->byKey.erase(entry->key);
    ++schedules_->gaps;
    if (schedules_->gaps > 16 && schedules_->gaps * 2 > schedules_->entries.size()) schedules_->closeGaps();
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    if (ScheduleEntry* e = findSchedule(key); e && !e->once) {
        e->interval = decimalSeconds(interval);
        e->fn = std::move(fn);
        return;
    }
    unschedule(key);
    auto e = std::make_shared<ScheduleEntry>();
    e->key = key;
    e->fn = std::move(fn);
    e->interval = decimalSeconds(interval);
    e->bornPass = schedulePassNow();
    addSchedule(std::move(e));
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    unschedule(key);
    auto e = std::make_shared<ScheduleEntry>();
    e->key = key;
    e->fn = std::move(fn);
    e->interval = decimalSeconds(delay);
    e->once = true;
    e->bornPass = schedulePassNow();
    addSchedule(std::move(e));
}

void Node::addSchedule(std::shared_ptr<ScheduleEntry> e) {
    if (!schedules_) schedules_ = std::make_unique<detail::ScheduleTable>();
    if (!inFrameList()) detail::framePass().workMoved = true;
    schedules_->byKey[e->key] = e.get();
    schedules_->entries.push_back(std::move(e));
}

void Node::unschedule(const std::string& key) {
    if (ScheduleEntry* e = findSchedule(key)) forgetSchedule(e);
}

void Node::unscheduleAll() {
    if (!schedules_) return;
    for (auto& e : schedules_->entries) e->cancelled = true;
    schedules_->entries.clear();
    schedules_->byKey.clear();
    schedules_->gaps = 0;
}

bool Node::isScheduled(const std::string& key) const { return findSchedule(key) != nullptr; }

void Node::runSchedules(double dt) {
    if (!hasSchedules()) return;
    const uint64_t pass = detail::framePass().schedules;
    // Entries stay alive through the snapshot while callbacks unschedule them.
    schedules_->closeGaps();
    std::vector<std::shared_ptr<ScheduleEntry>>& due = detail::treeState().dueSchedules;
    const size_t first = due.size();
    due.insert(due.end(), schedules_->entries.begin(), schedules_->entries.end());
    const size_t end = due.size();
    for (size_t i = first; i < end; ++i) {
        // A copy: a nested use of the scratch list may move its storage.
        const std::shared_ptr<ScheduleEntry> e = due[i];
        if (e->cancelled || !running_) continue;
        if (e->bornPass != 0 && e->bornPass == pass) continue;
        e->accumulated += dt;
        if (e->once) {
            if (e->accumulated + kScheduleEpsilon >= e->interval) {
                const auto fn = e->fn;
                const auto elapsed = static_cast<float>(e->accumulated);
                forgetSchedule(e.get());
                fn(elapsed);
            }
            continue;
        }
        if (e->interval <= 0) {
            const auto fn = e->fn;
            e->accumulated = 0;
            fn(static_cast<float>(dt));
            continue;
        }
        for (int calls = 0; calls < kMaxCatchUpCalls && !e->cancelled && running_ &&
                            e->accumulated + kScheduleEpsilon >= e->interval;
             ++calls) {
            e->accumulated -= e->interval;
            // A copy: the callback may schedule the same key again.
            const auto fn = e->fn;
            fn(static_cast<float>(e->interval));
        }
    }
    due.resize(first);
}

}  // namespace eng
