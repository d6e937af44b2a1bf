// Ten minutes of rubbing, showering and drying: the scene must not grow.
#include "platform/engine/engine_context.h"
#include "spa_fixture.h"

using namespace spatest;

namespace {

struct Census {
    size_t nodes = 0;
    long particles = 0;
};

class LongSession : public SpaScene {
protected:
    Census census() const {
        Census c;
        const Json state = dump();
        c.nodes = state.at("nodes").size();
        for (const Json& n : state.at("nodes")) {
            if (n.contains("particles")) c.particles += n.at("particles").get<long>();
        }
        return c;
    }

    // One round of phase 1: lather, rinse, dry, about six seconds of play.
    void playRound() {
        down(kSoap);
        rub({280, 470}, {480, 560}, 60);
        up({480, 560});
        down(kShower1);
        rub({300, 620}, {460, 620}, 90);
        up({460, 620});
        down(kDeskTowel1);
        rub({280, 420}, {480, 640}, 60);
        up({480, 640});
        runner->wait(1.2);
    }
};

TEST_F(LongSession, TenMinutesEndWithNoMoreNodesOrParticlesThanTheFirstMinute) {
    const double start = eng::director().gameTime();
    while (eng::director().gameTime() - start < 60) playRound();
    const Census firstMinute = census();
    int rounds = 0;
    while (eng::director().gameTime() - start < 600) {
        playRound();
        ++rounds;
    }
    const Census end = census();
    RecordProperty("nodes", std::to_string(firstMinute.nodes) + " -> " + std::to_string(end.nodes));
    RecordProperty("particles",
                   std::to_string(firstMinute.particles) + " -> " + std::to_string(end.particles));
    EXPECT_GT(rounds, 50);
    EXPECT_LE(end.nodes, firstMinute.nodes);
    // The endless sprays keep a steady population; bursts come and go.
    EXPECT_LE(end.particles, firstMinute.particles + firstMinute.particles / 4 + 50);
}

}  // namespace
