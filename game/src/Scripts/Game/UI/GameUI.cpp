#include "game/Scripts/Game/UI/GameUI.h"

#include "game/Effects/BrightnessSaturationAndContrast.h"
#include "game/Effects/soundResources.h"
#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Common/RunState.h"
#include "game/Scripts/Common/SceneLookup.h"
#include "game/Scripts/Common/StoreKeys.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/UI/SetupUI.h"

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "sdk/AdOverlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace zg {
namespace {

constexpr int64_t kMaxCoin = std::numeric_limits<int32_t>::max();

struct Magnitude {
    double threshold;
    uint64_t divisor;
    const char* suffix;
};

constexpr std::array<Magnitude, 6> kMagnitudes{{
    {1e18, 1'000'000'000'000'000'000ULL, "E"},
    {1e15, 1'000'000'000'000'000ULL, "P"},
    {1e12, 1'000'000'000'000ULL, "T"},
    {1e9, 1'000'000'000ULL, "B"},
    {1e6, 1'000'000ULL, "M"},
    {1e3, 1'000ULL, "K"},
}};

// Open, these wait for their own answer: Escape does not reach beneath them.
constexpr std::array<std::string_view, 3> kAnsweredPanels{"Privacy", "GameWin", "GameFail"};

} // namespace

bool& GameUI::UpdateCoin = RunState::Current.updateCoin;

void GameUI::Awake() {
    Inst = this;
    Language::InitLanguage();
    // The sound setting holds from the first frame of a run, not only once
    // the settings panel has been opened.
    SetupUI::ApplyStoredVolume();
}

void GameUI::Start() {
    const Transform& self = transform();
    if (Button* open = SceneLookup::Require<Button>(self, "btnSetup", "Button")) {
        const Ref<GameObject> setup = SceneLookup::RequireObject(self, "Setup");
        open->onClick.AddListener([setup] {
            soundResources::Cue("click");
            Time::timeScale = 0.f;
            if (GameObject* panel = setup.Get()) panel->SetActive(true);
        });
    }
    _coin = SceneLookup::Require<Text>(self, "Coin/Text", "Text");
    if (Transform* lv = self.Find("Level/LV")) _level = lv->gameObject().GetComponent<Text>();
    UpdateLevel();
    if (Transform* setup = self.Find("Setup")) BtnClose({setup});
    RunState::Watch();
    UpdateCoin = true;
    StartCoroutine(SettleCoin());
    if (PlayerPrefs::GetInt(StoreKeys::PrivacyPolicy, 0) == 0) Show("Privacy");
}

void GameUI::UpdateLevel() {
    if (Text* label = _level.Get()) {
        const std::string level = std::to_string(GameValue::GetLevel());
        label->text = Language::IsChinese() ? "第" + level + "关" : "Level " + level;
    }
}

void GameUI::FixedUpdate() {
    if (!UpdateCoin) return;
    if (Text* coin = _coin.Get()) coin->text = FormatNumber(GetCoin());
}

void GameUI::Update() {
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Back)) Back();
}

void GameUI::Back() {
    if (sdk::AdOverlay::Up()) return;
    const Transform& self = transform();
    // The last child is drawn last, on top of its siblings.
    for (int i = self.childCount() - 1; i >= 0; --i) {
        const Transform* panel = self.GetChild(i);
        if (!panel || !panel->gameObject().activeSelf()) continue;
        if (Transform* close = panel->Find("btnClose")) {
            if (Button* button = close->gameObject().GetComponent<Button>()) {
                button->Press();
                return;
            }
        }
        const std::string& name = panel->gameObject().name;
        if (std::find(kAnsweredPanels.begin(), kAnsweredPanels.end(), name) != kAnsweredPanels.end()) return;
    }
    if (Button* open = SceneLookup::Require<Button>(self, "btnSetup", "Button")) open->Press();
}

Coroutine GameUI::SettleCoin() {
    co_await WaitForFixedUpdate{};
    RunState::Watch();
    UpdateCoin = false;
}

void GameUI::BtnClose(const std::vector<Transform*>& transforms) {
    for (Transform* t : transforms) {
        if (!t) continue;
        Transform* close = t->Find("btnClose");
        if (!close) {
            Debug::LogError("{0} not have close", t->gameObject().name);
            continue;
        }
        Button* button = SceneLookup::Require<Button>(*t, "btnClose", "Button");
        if (!button) continue;
        const Ref<GameObject> panel = &t->gameObject();
        button->onClick.AddListener([panel] {
            soundResources::Cue("click");
            Time::timeScale = 1.f;
            if (GameObject* p = panel.Get()) p->SetActive(false);
        });
    }
}

void GameUI::Init() {
    if (GameObject* tip = Tip.Get()) tip->SetActive(false);
}

void GameUI::Play() {
    Debug::Log("GameMission");
    SceneManager::LoadScene("GameMission");
}

void GameUI::Gameover(bool win) {
    if (EndState != -1) return;
    Debug::Log("Gameover {0}", win);
    RunState::Watch();
    UpdateCoin = true;
    EndState = win ? 1 : 0;
    soundResources::Cue(win ? "win" : "fail");
    // The level greys behind the fail screen: the camera's effect, placed switched off.
    if (!win)
        if (Camera* camera = Camera::main())
            if (auto* grey = camera->GetComponent<BrightnessSaturationAndContrast>()) grey->SetEnabled(true);
    if (win) {
        Show("GameWin");
        GameValue::AddLevel();
    } else {
        Show("GameFail");
    }
}

void GameUI::ShowReward(float coin) {
    // A float outside the 32-bit range (or NaN) has no integer to truncate to:
    // the wallet saturates anyway, so the edges stand in for it.
    constexpr float kTop = 2147483520.f; // the largest float below 2^31
    const int32_t whole = std::isnan(coin) ? 0 : static_cast<int32_t>(std::clamp(coin, -kTop, kTop));
    AddCoin(whole);
    Show("FXDiamond");
    Invoke(&GameUI::HideFx, 3.f);
}

void GameUI::HideFx() {
    if (Transform* fx = transform().Find("FXDiamond")) fx->gameObject().SetActive(false);
}

void GameUI::Show(const char* path) {
    if (GameObject* panel = SceneLookup::RequireObject(transform(), path)) panel->SetActive(true);
}

int32_t GameUI::GetCoin() {
    return PlayerPrefs::GetInt(StoreKeys::Coin, 0);
}

void GameUI::AddCoin(int64_t value) {
    RunState::Watch();
    UpdateCoin = true;
    if (value > 0) soundResources::Cue("coin", 0.5f);
    int64_t amount = std::min(value, kMaxCoin);
    // Unsigned so that an absurd negative amount wraps instead of overflowing; rewards
    // are never negative, so this only keeps out-of-contract calls well defined.
    int64_t sum = static_cast<int64_t>(static_cast<uint64_t>(amount) + static_cast<uint64_t>(GetCoin()));
    PlayerPrefs::SetInt(StoreKeys::Coin, static_cast<int32_t>(std::min(sum, kMaxCoin)));
}

void GameUI::SubtractCoin(int64_t value) {
    RunState::Watch();
    UpdateCoin = true;
    int64_t amount = std::max<int64_t>(value, 0);
    int64_t balance = GetCoin();
    // Compared before subtracting so that a huge amount cannot overflow.
    int64_t rest = amount >= balance ? 0 : balance - amount;
    PlayerPrefs::SetInt(StoreKeys::Coin, static_cast<int32_t>(rest));
}

std::string GameUI::GetCoinStr() {
    return StoreKeys::Coin;
}

std::string GameUI::FormatNumber(int64_t num) {
    double value = static_cast<double>(num);
    for (const Magnitude& magnitude : kMagnitudes) {
        if (value < magnitude.threshold) continue;
        // The double is a whole number here (exact below 2^53, integral above), so the
        // tenths are rounded in integers: a quotient like 1.15 is not nudged to the
        // wrong side of the half by its binary representation.
        uint64_t whole = static_cast<uint64_t>(value);
        uint64_t tenth = magnitude.divisor / 10;
        uint64_t tenths = (whole + tenth / 2) / tenth;
        std::string text = std::to_string(tenths / 10);
        if (tenths % 10 != 0) {
            text += '.';
            text += static_cast<char>('0' + tenths % 10);
        }
        text += magnitude.suffix;
        return text;
    }
    return std::to_string(num);
}

} // namespace zg
