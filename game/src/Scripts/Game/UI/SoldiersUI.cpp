/*
 * Runs the soldier roster of the shop, with one row for each child of the scroll content up to the
 * number of names. Start binds the rows and gives their callbacks the row index, and taps then
 * arrive at OnUpgrade, OnUnlock or OnLockedTap. Levels and locks live in PlayerPrefs and are read
 * from there on demand, so the rows are only a view of the store. A purchase writes the store
 * first and then redraws through UpdateUI. Update also redraws when coins, levels or locks no
 * longer match the record kept from the last redraw.
 */
#include "game/Scripts/Game/UI/SoldiersUI.h"

#include "game/Ads/Ad.h"
#include "game/Effects/soundResources.h"
#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Common/PointerDownTime.h"
#include "game/Scripts/Common/RunState.h"
#include "game/Scripts/Common/SceneLookup.h"
#include "game/Scripts/Common/StoreKeys.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Guard/GuardSoliderAI.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/Game/UI/UiPop.h"
#include "game/Scripts/Game/UI/UiTap.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Text.h"
#include "engine/Time.h"

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace zg {
namespace {

// Both tables list the soldiers in the same order, so an index means the same soldier in either
// language. The result refers to a static array and may be kept.
const std::array<std::string, 6>& Names() {
    return Language::IsChinese() ? SoldiersUI::Name0 : SoldiersUI::Name1;
}

// The list is refreshed every frame; a text is only written when it changes.
void SetText(const Ref<Text>& text, std::string value) {
    if (Text* t = text.Get(); t && t->text != value) t->text = std::move(value);
}

} // namespace

// A reference, not a copy: assigning MaxCount in Start writes straight into the current run state.
int32_t& SoldiersUI::MaxCount = RunState::Current.maxCount;
const std::array<std::string, 6> SoldiersUI::Name0 = {"温粗顿", "小美", "76号", "艾么", "巴帝", "末日"};
const std::array<std::string, 6> SoldiersUI::Name1 = {"Wznston", "Mei", "Num76", "Ame", "Bapti", "Doom"};

void SoldiersUI::Awake() {
    Inst = this;
    // The first soldier is opened on every Awake, so the roster never starts with all rows locked.
    // Writing the 1 again changes nothing for a player who already has it.
    Unlock(0);
}

void SoldiersUI::Start() {
    const std::array<std::string, 6>& names = Names();
    Transform* content = SceneLookup::Require(transform(), "Viewport/Content");
    if (!content) return;
    int count = content->childCount();
    if (count > static_cast<int>(names.size())) {
        // Rows index the name tables, so the count is cut to their size. With 8 children, the last
        // two would get no Item and no callbacks, and UpdateName stays within its array.
        Debug::LogError("{0} holds {1} items; the roster has soldiers for {2}", SceneLookup::PathOf(*content),
                        count, names.size());
        count = static_cast<int>(names.size());
    }
    RunState::Watch();
    MaxCount = count;
    // The callbacks hold this Ref and test it on each call, so one that fires when Get returns
    // null does nothing.
    const Ref<SoldiersUI> self(this);
    _items.assign(static_cast<size_t>(count), Item{});
    for (int i = 0; i < count; ++i) {
        Transform& t = *content->GetChild(i);
        Item& item = _items[static_cast<size_t>(i)];
        item.button = t.gameObject().GetComponent<Button>();
        if (Button* button = item.button.Get())
            button->onClick.AddListener([self, i] {
                if (SoldiersUI* roster = self.Get()) roster->OnUpgrade(i);
            });
        else
            Debug::LogError("{0} has no Button", SceneLookup::PathOf(t));
        item.name = SceneLookup::Require<Text>(t, "txtName", "Text");
        item.level = SceneLookup::Require<Text>(t, "txtLV", "Text");
        item.coin = SceneLookup::Require<Text>(t, "txtCoin", "Text");
        item.lock = SceneLookup::RequireObject(t, "Lock");
        item.tip = SceneLookup::RequireObject(t, "Tip");
        item.buy = SceneLookup::Require<Button>(t, "Lock/BuyPlayer", "Button");
        if (Button* buy = item.buy.Get())
            buy->onClick.AddListener([self, i] {
                if (SoldiersUI* roster = self.Get()) roster->OnUnlock(i);
            });
        item.buyText = SceneLookup::Require<Text>(t, "Lock/BuyPlayer/Text", "Text");
        // This tap sits on the same object as the buy button and reports to OnLockedTap, which
        // decides whether the price hint is wanted. Buying itself goes through the onClick
        // listener above.
        if (Button* buy = item.buy.Get())
            buy->gameObject().AddComponent<UiTap>()->Callback = [self, i] {
                if (SoldiersUI* roster = self.Get()) roster->OnLockedTap(i);
            };
        item.pop = t.gameObject().AddComponent<UiPop>();
        // Holding a row ends in the same OnUpgrade as clicking it, so each repeat is checked again
        // for the lock and the price.
        PointerDownTime* hold = t.gameObject().AddComponent<PointerDownTime>();
        hold->Callback = [self, i] {
            if (SoldiersUI* roster = self.Get()) roster->OnUpgrade(i);
        };
    }
    // The hint is optional: a roster without one shows no hint.
    if (Transform* hint = transform().Find("Hint")) {
        _hint = &hint->gameObject();
        if (Transform* text = hint->Find("Text")) _hintText = text->gameObject().GetComponent<Text>();
        // Hidden until OnLockedTap shows it; Update hides it again.
        hint->gameObject().SetActive(false);
    }
    UpdateName();
    UpdateUI();
}

void SoldiersUI::Update() {
    // An invalid record redraws without the comparison, and nothing is redrawn here while
    // GameUI::UpdateCoin is false.
    if (GameUI::UpdateCoin && !(_shown.valid && Showing() == _shown)) UpdateUI();
    // OnLockedTap sets _hintUntil from realtimeSinceStartup, so the deadline must be read against
    // that same clock.
    if (GameObject* hint = _hint.Get();
        hint && hint->activeSelf() && Time::realtimeSinceStartup() >= _hintUntil)
        hint->SetActive(false);
}

// UpdateUI hides a price when the row before is locked too, and this repeats that test. With
// soldiers 0 and 1 open, a tap on row 2 returns because its price shows, while a tap on row 3
// names soldier 2. Testing index <= 0 first keeps index - 1 from going negative.
void SoldiersUI::OnLockedTap(int index) {
    // Only the "???" price needs explaining: one that shows can be read.
    if (index <= 0 || !IsLock(index) || !IsLock(index - 1)) return;
    const Item& item = _items[static_cast<size_t>(index)];
    if (const Button* buy = item.buy.Get(); buy && buy->interactable) return;
    GameObject* hint = _hint.Get();
    if (!hint) return;
    const std::string& before = Names()[static_cast<size_t>(index - 1)];
    if (Text* text = _hintText.Get())
        text->text = Language::IsChinese() ? "先解锁" + before + "，即可看到价格"
                                           : "Unlock " + before + " first to see the price";
    hint->SetActive(true);
    if (UiPop* pop = hint->GetComponent<UiPop>()) pop->Play();
    // Another tap moves the deadline on, so the hint stays for HintSeconds after the last one.
    _hintUntil = Time::realtimeSinceStartup() + HintSeconds;
}

void SoldiersUI::UpdateName() {
    const std::array<std::string, 6>& names = Names();
    for (size_t i = 0; i < _items.size(); ++i)
        SetText(_items[i].name, names[i]);
}

// Gathers what the rows depend on into one comparable record: coins, levels and a bit mask of
// locks.
SoldiersUI::Shown SoldiersUI::Showing() const {
    Shown now;
    // A longer roster than the record holds is refreshed every time.
    now.valid = _items.size() <= now.levels.size();
    if (!now.valid) return now;
    // Read every frame: the keys are made once, not for each look.
    using Keys = std::array<std::string, std::tuple_size_v<decltype(now.levels)>>;
    static const Keys levelKeys = [] {
        Keys k;
        for (size_t i = 0; i < k.size(); ++i)
            k[i] = StoreKeys::ItemLevel(static_cast<int>(i));
        return k;
    }();
    static const Keys lockKeys = [] {
        Keys k;
        for (size_t i = 0; i < k.size(); ++i)
            k[i] = StoreKeys::ItemLock(static_cast<int>(i));
        return k;
    }();
    now.coin = GameUI::GetCoin();
    // As GetItemLevel and IsLock read them.
    for (size_t n = 0; n < _items.size(); ++n) {
        now.levels[n] = PlayerPrefs::GetInt(levelKeys[n], 1);
        // Bit n stands for a locked soldier n. With row 0 open and rows 1 and 2 locked, the mask
        // is 2 + 4 = 6.
        if (PlayerPrefs::GetInt(lockKeys[n], 0) == 0) now.locks |= 1u << n;
    }
    return now;
}

void SoldiersUI::UpdateUI() {
    // Taken on every redraw, also those started by a purchase, so Update doesn't draw the same
    // state a second time.
    _shown = Showing();
    const int32_t coin = GameUI::GetCoin();
    bool previousLocked = false;
    for (size_t n = 0; n < _items.size(); ++n) {
        const int i = static_cast<int>(n);
        const Item& item = _items[n];
        const float upgrade = GameValue::GetUpgradeCoin(i);
        // A soldier without an unlock price gets the largest int32_t, which keeps the button off
        // for any balance below it. OnUnlock turns down a missing price by itself.
        const int32_t unlock = GameValue::GetUnlockCoin(i).value_or(std::numeric_limits<int32_t>::max());
        const bool locked = IsLock(i);
        const bool canUpgrade = upgrade <= static_cast<float>(coin);
        const bool canUnlock = coin >= unlock;
        SetText(item.level, std::to_string(GetItemLevel(i)));
        // Cut to a whole number the same way as in OnUpgrade, so the amount shown is the amount
        // subtracted.
        SetText(item.coin, GameUI::FormatNumber(static_cast<int64_t>(upgrade)));
        if (GameObject* lock = item.lock.Get()) lock->SetActive(locked);
        if (Button* button = item.button.Get()) button->interactable = canUpgrade;
        if (Button* buy = item.buy.Get()) buy->interactable = canUnlock;
        // The tip marks that the row's next step can be paid for: unlocking while it is locked,
        // upgrading once it is open.
        if (GameObject* tip = item.tip.Get()) tip->SetActive(locked ? canUnlock : canUpgrade);
        SetText(item.buyText, previousLocked ? "???" : GameUI::FormatNumber(unlock));
        previousLocked = locked;
    }
}

void SoldiersUI::OnUnlock(int index) {
    const std::optional<int32_t> price = GameValue::GetUnlockCoin(index);
    // The balance is checked again here instead of relying on the button state left by the last
    // redraw.
    if (!price || GameUI::GetCoin() < *price) return;
    {
        // Saved whole or not at all: never the coins without the soldier they paid for.
        PlayerPrefs::Transaction purchase;
        GameUI::SubtractCoin(*price);
        Unlock(index);
    }
    soundResources::Cue("purchase");
    UpdateUI();
    Pop(index);
    // Each guard soldier under Soldiers is activated again, not just the one bought; children
    // without a GuardSoliderAI are skipped.
    if (Transform* soldiers = Soldiers.Get())
        for (int i = 0; i < soldiers->childCount(); ++i)
            if (GuardSoliderAI* soldier = soldiers->GetChild(i)->gameObject().GetComponent<GuardSoliderAI>())
                soldier->ActiveSoldier();
    ShowInterstitial();
}

void SoldiersUI::OnUpgrade(int index) {
    // UpdateUI enables the row button by price alone, so a locked row can still get here and must
    // be turned away.
    if (IsLock(index)) return;
    const float price = GameValue::GetUpgradeCoin(index);
    if (price > static_cast<float>(GameUI::GetCoin())) return;
    {
        // Ties the coins and the level together, as in OnUnlock.
        PlayerPrefs::Transaction purchase;
        GameUI::SubtractCoin(static_cast<int64_t>(price));
        AddItemLevel(index);
    }
    soundResources::Cue("upgrade");
    UpdateUI();
    Pop(index);
    const float now = Time::time();
    // Upgrades ask for no advert until Time::time() passes 600, and then leave 60 between two
    // requests. One at 700 sets _adTime to 760; an upgrade at 759 gets none, one at 760 does.
    // Unlocking neither reads nor sets _adTime.
    if (now <= 600.f || _adTime > now) return;
    _adTime = now + 60.f;
    ShowInterstitial();
}

void SoldiersUI::Pop(int index) {
    // Before Start the list is empty, so any index is out of range and ignored.
    if (index < 0 || static_cast<size_t>(index) >= _items.size()) return;
    if (UiPop* pop = _items[static_cast<size_t>(index)].pop.Get()) pop->Play();
}

void SoldiersUI::ShowInterstitial() {
    if (Ad* ad = Ad::Inst.Get()) ad->ShowAdPaused(false);
}

// A key that was never written reads as 0, so a soldier counts as locked until Unlock stores 1.
bool SoldiersUI::IsLock(int index) {
    return PlayerPrefs::GetInt(StoreKeys::ItemLock(index), 0) == 0;
}

void SoldiersUI::Unlock(int index) {
    PlayerPrefs::SetInt(StoreKeys::ItemLock(index), 1);
}

// A missing key reads as level 1, so the first upgrade stores 2. Showing must use the same
// defaults.
int32_t SoldiersUI::GetItemLevel(int index) {
    return PlayerPrefs::GetInt(StoreKeys::ItemLevel(index), 1);
}

void SoldiersUI::AddItemLevel(int index) {
    int32_t level = GetItemLevel(index);
    // Saturates rather than overflowing; no player gets there.
    if (level == std::numeric_limits<int32_t>::max()) return;
    PlayerPrefs::SetInt(StoreKeys::ItemLevel(index), level + 1);
}

} // namespace zg
