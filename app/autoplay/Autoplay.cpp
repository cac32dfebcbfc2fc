/*
 * Plays levels by pressing the game's own buttons and letting a RoadPilot steer, then prints a
 * line for each. Run calls StartAtHome once, then PlayLevel and Restart in turn. The Played record
 * is begun by PlayLevel and completed by Restart, which needs its endState to know which result
 * screen is showing. Each change of scene is awaited in frames up to a limit, and the first
 * failure fills error and ends the run.
 */
#include "autoplay/Autoplay.h"

#include "backends/Backend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/Mission/MissionPrefabList.h"
#include "game/Scripts/Game/Mission/MissionRoadCreate.h"
#include "game/Scripts/Game/Mission/MissionZombieCreate.h"
#include "game/Scripts/Game/UI/GameUI.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>

namespace zg {
namespace {

// How long a player takes to look at a screen before pressing: half a second.
constexpr int kGlance = 30;
// A scene asked for arrives within a few frames; this is generous.
constexpr int kSceneFrames = 120;

// A copy is named after its template: "<name>(Clone)".
bool Holds(const std::vector<const Prefab*>& variants, const std::string& copy) {
    // The whole name is compared, so a template Road1 does not claim a copy of Road10; null
    // entries are skipped.
    return std::any_of(variants.begin(), variants.end(),
                       [&copy](const Prefab* p) { return p && copy == p->name() + "(Clone)"; });
}

} // namespace

bool Autoplay::StepUntil(const std::function<bool()>& done, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (done()) return true;
        _backend.Step();
    }
    // The last frame may have brought it about, so done() is asked once more.
    return done();
}

bool Autoplay::StartAtHome(std::string& error) {
    _backend.Step(kGlance);
    // The first start's notice pauses the game until it is answered; later starts have none.
    if (_backend.Tap("Canvas/GameUI/Privacy/Agree")) _backend.Step(kGlance);
    std::string why;
    if (!_backend.Tap("Canvas/GameUI/btnPlay", &why)) {
        error = "the home scene has no level button to press: " + why;
        return false;
    }
    if (!StepUntil([this] { return _engine.activeScene().name() == "GameMission"; }, kSceneFrames)) {
        error = "the level button did not start a level";
        return false;
    }
    return true;
}

bool Autoplay::PlayLevel(Played& played, RoadPilot::Gates gates, RoadPilot::Obstacles obstacles,
                         std::string& error) {
    played = Played{};
    played.level = GameValue::GetLevel();
    played.horde = GameValue::GetLevelZombieCount();
    // Coins and time are marked before the first frame, so that killCoins and seconds are
    // differences over this level alone.
    const int64_t coins = GameUI::GetCoin();
    const double start = Time::timeAsDouble();
    RoadPilot pilot(_engine, _backend, gates, obstacles);
    played.endState = pilot.PlayToEnd(LevelLimit);
    if (played.endState == -1) {
        error = fmt::format("level {} did not end in {} s", played.level, LevelLimit);
        return false;
    }
    played.seconds = Time::timeAsDouble() - start;
    // Read while the level's scene still stands; Restart replaces it.
    played.designs = Designs();
    played.largestSquad = pilot.largestSquad();
    played.soldiersAtEnd = RoadPilot::SquadSize();
    played.killCoins = GameUI::GetCoin() - coins;
    // The horde comes only once the squad has reached the end.
    const MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    const MissionZombieCreate* horde = MissionZombieCreate::Inst.Get();
    if (control && control->Fire && horde) {
        const Transform* zombies = horde->GetZombies();
        // CreateCount is what is still to be made, and a made zombie that is no longer a child
        // counts as killed: a horde of 50 with 10 to come and 15 standing gives 40 made and 25
        // killed.
        const int32_t made = played.horde - horde->CreateCount;
        played.zombiesKilled = made - (zombies ? zombies->childCount() : 0);
    }
    return true;
}

bool Autoplay::Restart(Played& played, std::string& error) {
    const std::string button =
        played.endState == 1 ? "Canvas/GameUI/GameWin/Restart" : "Canvas/GameUI/GameFail/Restart";
    _backend.Step(kGlance);
    const Ref<GameUI> ended = GameUI::Inst;
    const int64_t coins = GameUI::GetCoin();
    std::string why;
    if (!_backend.Tap(button, &why)) {
        error = "the result screen has no restart to press: " + why;
        return false;
    }
    played.resultCoins = GameUI::GetCoin() - coins;
    // Both halves are needed: just after the press Inst can still name the old GameUI, so the
    // level has restarted only once that one is gone and another stands in its place.
    if (!StepUntil([&ended] { return !ended && GameUI::Inst; }, kSceneFrames)) {
        error = "the result screen's restart did not start the level again";
        return false;
    }
    return true;
}

int Autoplay::Run(int32_t levels, std::ostream& out, std::ostream& err) {
    std::string error;
    if (!StartAtHome(error)) {
        err << "zguard: autoplay: " << error << "\n";
        return 1;
    }
    int32_t won = 0;
    for (int32_t i = 0; i < levels; ++i) {
        Played played;
        // A level that did not end has no result screen, so the || skips Restart and error keeps
        // PlayLevel's reason.
        if (!PlayLevel(played, RoadPilot::Gates::Better, RoadPilot::Obstacles::Avoid, error) ||
            !Restart(played, error)) {
            err << "zguard: autoplay: " << error << "\n";
            return 1;
        }
        won += played.endState == 1;
        out << Line(played) << "\n" << std::flush;
    }
    out << fmt::format("zguard: autoplay: {} levels, {} won, {} lost; level {} next, {} coins\n", levels, won,
                       levels - won, GameValue::GetLevel(), GameUI::GetCoin());
    return 0;
}

std::string Autoplay::Line(const Played& p) {
    return fmt::format("level {}: designs {}, largest squad {}, soldiers at the end {}, zombies {}/{}, {}, "
                       "coins {}+{}, {:.1f} s",
                       p.level, p.designs, p.largestSquad, p.soldiersAtEnd, p.zombiesKilled, p.horde,
                       p.endState == 1 ? "won" : "lost", p.killCoins, p.resultCoins, p.seconds);
}

// Names each road segment by the first index in Roads whose People or Obstacle prefabs it was
// copied from: segments from 1, 2 and 0 give "1-2-0". A segment that matches none is left out, and
// "?" means that the road, the list or any match is missing.
std::string Autoplay::Designs() const {
    const MissionRoadCreate* road = MissionRoadCreate::Inst.Get();
    const MissionPrefabList* list = MissionPrefabList::Inst.Get();
    if (!road || !list) return "?";
    std::string designs;
    for (const Transform* segment : road->transform().children()) {
        const std::string& made = segment->gameObject().name;
        for (size_t d = 0; d < list->Roads.size(); ++d)
            if (Holds(list->Roads[d].People, made) || Holds(list->Roads[d].Obstacle, made)) {
                designs += (designs.empty() ? "" : "-") + std::to_string(d);
                break;
            }
    }
    return designs.empty() ? "?" : designs;
}

} // namespace zg
