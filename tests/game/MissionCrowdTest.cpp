// The squad keeps caches and indices so that ten thousand soldiers cost little;
// these tests hold its results to the design's own, computed afresh by
// SquadReference, bit for bit: the formation place and turn of every soldier,
// the defence places, and who aims at whom in the end fight, for every squad
// size from 1 to 300 and for 10,000.

#include "MissionFixture.h"

#include "game/Scripts/Game/Mission/MissionZombieAI.h"
#include "support/SquadReference.h"

#include <cstring>

namespace zg::test {
namespace {

using MissionCrowdTest = MissionTest;

template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string Show(const Vector3& v) {
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

constexpr int32_t Largest = 10000;

TEST_F(MissionCrowdTest, EverySoldierStandsAndFacesWhereTheDesignsOwnStepPutsItAtEverySize) {
    // The squad node's pose decides the local turn that faces a soldier along
    // the road; it changes now and then, so what the game keeps must follow.
    struct Pose {
        const char* what;
        Vector3 carrierTurn;
        float nodeScale;
        bool atOrigin;
    };
    const Pose poses[] = {
        {"as the level has it", {0, 0, 0}, 4.f, false},
        {"the carrier turned", {0, 30, 0}, 4.f, false},
        {"the carrier tipped and turned", {20, -45, 10}, 4.f, false},
        {"the squad node unscaled at the world's origin", {0, 0, 0}, 1.f, true},
    };
    Begin();
    GoLive();
    const auto check = [&](int32_t n, const Pose& pose) {
        SCOPED_TRACE(testing::Message() << n << " soldiers, " << pose.what);
        ASSERT_EQ(Squad().childCount(), n);
        for (int32_t i = 0; i < n; ++i) {
            Transform& t = *Squad().GetChild(i);
            const Vector3 place = t.localPosition();
            const Quaternion turn = t.localRotation();
            // The design's step, applied again, must change no bit.
            t.SetLocalPosition(SquadReference::CirclePoint(n, i));
            t.LookAt(t.position() + Math::Forward);
            ASSERT_TRUE(SameBits(place, t.localPosition()) && SameBits(turn, t.localRotation()))
                << "place " << i << " at " << Show(place) << ", the design's " << Show(t.localPosition());
        }
    };
    const auto apply = [&](const Pose& pose) {
        Transform& carrier = Control().transform();
        carrier.SetEulerAngles(pose.carrierTurn);
        Squad().SetLocalScale(Vector3(pose.nodeScale));
        Control().Speed = pose.atOrigin ? 0.f : 1.f;
        if (pose.atOrigin) {
            carrier.SetPosition(Math::Zero);
            Squad().SetLocalPosition(Math::Zero);
        }
    };
    for (int32_t n = 1; n <= 300; ++n) {
        if (n > 1) AddToSquad(1);
        const Pose& pose = poses[static_cast<size_t>(n / 25) % std::size(poses)];
        apply(pose);
        backend->Step(2); // at least one fixed step
        check(n, pose);
        if (HasFatalFailure()) return;
    }
    AddToSquad(Largest - 300);
    apply(poses[0]);
    backend->Step(2);
    check(Largest, poses[0]);
}

TEST_F(MissionCrowdTest, TheDefencePlacesAreTheDesignsOwnForEverySquadSize) {
    struct Arrival {
        int32_t size;
        bool endMarker;
    };
    std::vector<Arrival> arrivals;
    for (int32_t n = 1; n <= 300; ++n)
        arrivals.push_back({n, true});
    arrivals.push_back({40, false});
    arrivals.push_back({Largest, true});
    for (const Arrival& a : arrivals) {
        SCOPED_TRACE(testing::Message() << a.size << " soldiers" << (a.endMarker ? "" : ", no end marker"));
        Begin();
        AddToSquad(a.size - 1);
        backend->Step(2);
        if (!a.endMarker) {
            Destroy(GameObject::FindWithTag("end"));
            backend->Step();
        }
        const GameObject* end = GameObject::FindWithTag("end");
        ASSERT_EQ(end != nullptr, a.endMarker);
        std::vector<float> ownZ;
        for (Transform* s : Squad().children())
            ownZ.push_back(s->position().z);
        Control().ArriveEnd();
        for (int32_t i = 0; i < a.size; ++i) {
            MissionSoldierAI& s = *SoldierAt(i);
            const Vector3 place = SquadReference::DefencePlace(
                i, end ? std::optional<float>(end->transform().position().z) : std::nullopt,
                ownZ[static_cast<size_t>(i)]);
            ASSERT_TRUE(SameBits(s.Target2, place))
                << "place " << i << " at " << Show(s.Target2) << ", the design's " << Show(place);
            const std::string index = std::to_string(i);
            ASSERT_EQ(s.gameObject().name.substr(s.gameObject().name.size() - index.size()), index);
        }
    }
}

TEST_F(MissionCrowdTest, DefendersAimAtTheNearestZombieAndZombiesAtTheNearestSoldierAsTheDesignSays) {
    Begin();
    GoLive();
    Control().ArriveEnd();
    MissionZombieCreate::Inst->CreateCount = 0; // only the zombies placed here
    // Off the road's end (below z = -0.18 zombies stand still), beside the
    // soldiers' block, two of them on one spot: ties everywhere.
    const Vector3 spots[] = {{-9, 0, -21}, {9, 0, -21}, {-9, 0, -30}, {9, 0, -30}, {0, 0, -15}, {0, 0, -15}};
    std::vector<Ref<MissionZombieAI>> zombies;
    for (const Vector3& at : spots) {
        GameObject* z = Instantiate(PrefabNamed("walker"), at, Math::Identity);
        z->transform().SetParent(MissionZombieCreate::Inst->GetZombies());
        zombies.push_back(z->AddComponent<MissionZombieAI>());
        zombies.back()->Hp = 1000000; // shot at all along, never killed
    }
    const auto aimAndCheck = [&](int32_t n) {
        SCOPED_TRACE(testing::Message() << n << " soldiers");
        ASSERT_EQ(Squad().childCount(), n);
        std::vector<Vector3> soldierAt, zombieAt;
        // A block 25 wide, symmetric about x = 0, half a unit apart.
        for (int32_t i = 0; i < n; ++i) {
            MissionSoldierAI& s = *SoldierAt(i);
            s.State = MissionSoldierState::Defend;
            s.ShootTarget = nullptr;
            s.ShootPosition.reset();
            s.transform().SetPosition(Vector3(-6.f + 0.5f * static_cast<float>(i % 25), 0,
                                              -20.f - 0.5f * static_cast<float>(i / 25)));
            soldierAt.push_back(s.transform().position());
        }
        for (const Ref<MissionZombieAI>& z : zombies) {
            ASSERT_TRUE(z);
            zombieAt.push_back(z->transform().position());
        }
        backend->Step(2);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t want = SquadReference::Nearest(zombieAt, soldierAt[static_cast<size_t>(i)]);
            ASSERT_EQ(SoldierAt(i)->ShootTarget.Get(), &zombies[static_cast<size_t>(want)]->transform())
                << "soldier " << i << " should aim at zombie " << want;
        }
        for (size_t k = 0; k < zombies.size(); ++k) {
            const int32_t want = SquadReference::Nearest(soldierAt, zombieAt[k]);
            ASSERT_TRUE(SameBits(zombies[k]->Target, soldierAt[static_cast<size_t>(want)]))
                << "zombie " << k << " should aim at soldier " << want;
        }
    };
    for (int32_t n = 1; n <= 300; ++n) {
        if (n > 1) AddToSquad(1);
        aimAndCheck(n);
        if (HasFatalFailure()) return;
    }
    AddToSquad(Largest - 300);
    aimAndCheck(Largest);
}

} // namespace
} // namespace zg::test
