// The soldier roster: what each item shows, buying and upgrading with their
// prices to the coin, the interstitials they ask for, and the hold button.

#include "ShopFixture.h"

#include "engine/Button.h"
#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Common/StoreKeys.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/Game/UI/SoldiersUI.h"
#include "support/FullDisk.h"
#include "support/OtherConnection.h"

namespace zg::test {
namespace {

class RosterTest : public ShopTest {
protected:
    // A missing object counts as not interactable, but an object that is found must have a Button.
    bool Interactable(const std::string& path) {
        GameObject* o = Find(path);
        return o && o->GetComponent<Button>()->interactable;
    }
    // Interstitials shown so far.
    size_t Interstitials() const {
        // Counts everything the viewer has been shown since the start, so a test with several
        // steps has to compare against a running total.
        size_t n = 0;
        for (const sdk::AdShowing& ad : viewer->shown)
            n += ad.kind == sdk::AdKind::Interstitial;
        return n;
    }
};

TEST_F(RosterTest, AFreshStartShowsTypeZeroUnlockedAndOnlyTheNextPriceInTheChosenLanguage) {
    StartShop();
    backend->Step();
    EXPECT_EQ(SoldiersUI::MaxCount, 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TextAt(Item(i, "txtName")), SoldiersUI::Name1[static_cast<size_t>(i)]);
        EXPECT_EQ(TextAt(Item(i, "txtLV")), "1");
        // The price is 332.62 and the label drops the fraction.
        EXPECT_EQ(TextAt(Item(i, "txtCoin")), "332");
        EXPECT_EQ(Shown(Item(i, "Lock")), i > 0);
        EXPECT_FALSE(Shown(Item(i, "Tip"))) << "no coins";
        EXPECT_EQ(Shown("Soldiers/S" + std::to_string(i)), i == 0);
    }
    EXPECT_EQ(TextAt(Item(0, "Lock/BuyPlayer/Text")), "1.2K") << "1230, behind its cover";
    EXPECT_EQ(TextAt(Item(1, "Lock/BuyPlayer/Text")), GameUI::FormatNumber(*GameValue::GetUnlockCoin(1)));
    // A price shows once the type before it is unlocked. Type 0 is open from the start, so type 1
    // has a price and types 2 to 5 do not.
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(TextAt(Item(i, "Lock/BuyPlayer/Text")), "???") << i;

    // No frame runs between the switch and the check, so the names must change within the call
    // itself.
    Language::StaticChangeLanguage(6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(TextAt(Item(i, "txtName")), SoldiersUI::Name0[static_cast<size_t>(i)]) << i;
    // Once the scene is gone the switch has no roster to rename.
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Other", error)) << error;
    EXPECT_FALSE(SoldiersUI::Inst);
    // Passes if the call returns: the switch must not reach into the roster that went with its
    // scene.
    Language::StaticChangeLanguage(10);
}

// While the coins count, the roster is redrawn only when what it shows from
// changed: the wallet, and a level or a lock written to the store from outside
// the roster, with no coin moving, shows in the next frame all the same.
TEST_F(RosterTest, WhileTheCoinsCountTheRosterFollowsTheWalletAndTheStore) {
    StartShop();
    backend->Step(5); // past the HUD's settling of the wallet
    GameUI::AddCoin(400);
    backend->Step();
    EXPECT_TRUE(Shown(Item(0, "Tip"))) << "332 is affordable now";
    // The coins must still be counting here, as the store changes below are meant to be noticed
    // during the count.
    ASSERT_TRUE(GameUI::UpdateCoin);

    // Written straight to the store, so neither the roster nor the wallet is told. The next frame
    // has to find both changes by itself.
    PlayerPrefs::SetInt(StoreKeys::ItemLock(2), 1);
    PlayerPrefs::SetInt(StoreKeys::ItemLevel(0), 7);
    backend->Step();
    EXPECT_FALSE(Shown(Item(2, "Lock")));
    EXPECT_EQ(TextAt(Item(0, "txtLV")), "7");
    EXPECT_EQ(TextAt(Item(0, "txtCoin")),
              GameUI::FormatNumber(static_cast<int64_t>(GameValue::GetUpgradeCoin(0))));

    GameUI::SubtractCoin(GameUI::GetCoin());
    backend->Step();
    EXPECT_FALSE(Shown(Item(0, "Tip"))) << "nothing is affordable with no coins";
}

TEST_F(RosterTest, AnUpgradeCostsItsUnroundedPriceAndLeavesTheRest) {
    struct Case {
        int32_t coins;
        bool upgraded;
        int32_t left;
    };
    // The balance is compared with the full price of 332.62, but the amount taken is cut to 332.
    // So 332 coins are too few, and 333 coins buy the upgrade and leave 1.
    for (const Case c : {Case{332, false, 332}, Case{333, true, 1}}) {
        SCOPED_TRACE(c.coins);
        // Each case has its own store, so the policy key and the wallet are written again before
        // the shop starts.
        ScopedStore fresh;
        PlayerPrefs::SetInt("PrivacyPolicy", 1);
        PlayerPrefs::SetInt("0Coin", c.coins);
        StartShop();
        backend->Step();
        EXPECT_EQ(Interactable(Item(0)), c.upgraded) << "332.62 against the balance";
        EXPECT_EQ(Shown(Item(0, "Tip")), c.upgraded);
        Tap(Item(0));
        EXPECT_EQ(SoldiersUI::GetItemLevel(0), c.upgraded ? 2 : 1);
        EXPECT_EQ(GameUI::GetCoin(), c.left);
        EXPECT_EQ(TextAt(Item(0, "txtLV")), c.upgraded ? "2" : "1");
        EXPECT_EQ(TextAt(Item(0, "txtCoin")), c.upgraded ? "347" : "332");
        // Four frames in, the card is caught while enlarged. Half a second later its scale must be
        // back at exactly 1, so that repeated upgrades do not make it grow.
        backend->Step(4);
        EXPECT_EQ(Find(Item(0))->transform().localScale().x > 1.f, c.upgraded) << "an upgrade pops its card";
        Run(0.5);
        EXPECT_FLOAT_EQ(Find(Item(0))->transform().localScale().x, 1.f) << "and the card settles";
        TearDown();
    }
}

TEST_F(RosterTest, BuyingATypeNeedsNotTheOneBeforeItBringsItsSoldierInAndShowsAnInterstitial) {
    const int32_t price = *GameValue::GetUnlockCoin(3);
    // Enough for type 3 with 5 coins over, so the balance left afterwards shows that exactly its
    // price was taken.
    PlayerPrefs::SetInt("0Coin", price + 5);
    StartShop();
    Run(1);
    EXPECT_TRUE(Interactable(Item(3, "Lock/BuyPlayer")));
    EXPECT_TRUE(Shown(Item(3, "Tip")));
    // The refused tap comes first, while the wallet is still full, so it is type 4's own cost that
    // stops it.
    Tap(Item(4, "Lock/BuyPlayer"));
    EXPECT_TRUE(SoldiersUI::IsLock(4)) << "not enough coins";
    Tap(Item(3, "Lock/BuyPlayer"));

    EXPECT_FALSE(SoldiersUI::IsLock(3));
    EXPECT_TRUE(SoldiersUI::IsLock(2));
    EXPECT_EQ(GameUI::GetCoin(), 5);
    EXPECT_FALSE(Shown(Item(3, "Lock")));
    EXPECT_TRUE(Shown(Item(2, "Lock")));
    // The prices follow the locks: type 4 now has an unlocked type before it and shows its price.
    // Type 3 keeps its question marks because type 2 is locked, but its cover is hidden by now.
    EXPECT_EQ(TextAt(Item(4, "Lock/BuyPlayer/Text")), GameUI::FormatNumber(*GameValue::GetUnlockCoin(4)));
    EXPECT_EQ(TextAt(Item(3, "Lock/BuyPlayer/Text")), "???") << "type 2 is still locked";
    EXPECT_TRUE(Shown("Soldiers/S3"));
    EXPECT_FALSE(Shown("Soldiers/S2"));

    EXPECT_EQ(Interstitials(), 1u);
    // The advert opens within the tap itself, before another frame runs, and the game is paused
    // until it ends.
    EXPECT_EQ(Time::timeScale, 0.f);
    Run(5.5);
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(RosterTest, TappingAHiddenPriceNamesTheTypeToUnlockFirstInTheChosenLanguageForAWhile) {
    struct Case {
        int32_t language;
        const char* hint;
    };
    for (const Case c :
         {Case{10, "Unlock Mei first to see the price"}, Case{6, "先解锁小美，即可看到价格"}}) {
        SCOPED_TRACE(c.language);
        ScopedStore fresh;
        PlayerPrefs::SetInt("PrivacyPolicy", 1);
        // The language is read from the store at the start here, not switched while the scene
        // runs.
        PlayerPrefs::SetInt("language", c.language);
        StartShop();
        backend->Step();
        EXPECT_FALSE(Shown("Canvas/Roster/Hint"));
        // Type 1 is too expensive for an empty wallet, but its price is visible, so the tap is
        // refused without a hint. Type 2 hides its price behind type 1, which is the one the hint
        // names.
        Tap(Item(1, "Lock/BuyPlayer"));
        EXPECT_FALSE(Shown("Canvas/Roster/Hint")) << "a price that shows needs no hint";
        ASSERT_EQ(TextAt(Item(2, "Lock/BuyPlayer/Text")), "???");
        Tap(Item(2, "Lock/BuyPlayer"));
        EXPECT_TRUE(Shown("Canvas/Roster/Hint"));
        EXPECT_EQ(TextAt("Canvas/Roster/Hint/Text"), c.hint);
        EXPECT_TRUE(SoldiersUI::IsLock(2));
        Run(3);
        EXPECT_FALSE(Shown("Canvas/Roster/Hint")) << "and it goes by itself";
        TearDown();
    }
}

TEST_F(RosterTest, UpgradesAskForAnInterstitialOnlyAfterTenMinutesAndOncePerMinute) {
    PlayerPrefs::SetInt("0Coin", 1'000'000);
    // The interstitial closes after one second, so the 1.5 s at the end of each step is enough for
    // the game to resume.
    StartShop("open@0 close@1");
    struct Step {
        double at;
        bool asks;
    };
    size_t asked = 0;
    // The first ten minutes end at 600 s, so 599 asks for nothing and 601 does. At 640 only 39 s
    // have passed since that advert, and at 662 it is 61 s.
    for (const Step s : {Step{599, false}, Step{601, true}, Step{640, false}, Step{662, true}}) {
        SCOPED_TRACE(s.at);
        RunUntil(s.at);
        const int32_t level = SoldiersUI::GetItemLevel(0);
        Tap(Item(0));
        // The upgrade goes through whether or not an advert comes with it.
        EXPECT_EQ(SoldiersUI::GetItemLevel(0), level + 1);
        asked += s.asks;
        EXPECT_EQ(Interstitials(), asked);
        EXPECT_EQ(Time::timeScale, s.asks ? 0.f : 1.f);
        Run(1.5);
        EXPECT_EQ(Time::timeScale, 1.f);
    }
}

TEST_F(RosterTest, HoldingAnItemUpgradesAfterASecondThenEveryFrameWhileCoinsLastAndStopsOnRelease) {
    // Three upgrades' worth: 332, 347 and 358, plus one coin that buys nothing.
    int32_t three = 0;
    // GetUpgradeCoin reads the level from the store, so each level is written before its price is
    // asked for. The prices are cut to whole coins one by one, as the purchase does it: 332 + 347
    // + 358 = 1037, which makes a wallet of 1038.
    for (int level = 1; level <= 3; ++level) {
        PlayerPrefs::SetInt("ItemLevel0", level);
        three += static_cast<int32_t>(GameValue::GetUpgradeCoin(0));
    }
    PlayerPrefs::SetInt("ItemLevel0", 1);
    PlayerPrefs::SetInt("0Coin", three + 1);
    StartShop();
    backend->Step();
    // The press goes in with the next frame, whose handlers still see this clock.
    const double pressed = Time::timeAsDouble();
    backend->PointerDown(PointOf(Item(0)));
    std::vector<double> upgrades;
    // Ninety frames are 1.5 s: the delay of one second, three upgrades, and a rest in which the
    // one coin left must buy nothing. The inner loop records a time for each level gained, so two
    // upgrades in one frame would show as two equal times.
    for (int32_t level = 1, frame = 0; frame < 90; ++frame) {
        backend->Step();
        for (; level < SoldiersUI::GetItemLevel(0); ++level)
            upgrades.push_back(Time::timeAsDouble());
    }
    ASSERT_EQ(upgrades.size(), 3u) << "three upgrades' worth";
    EXPECT_GE(upgrades[0], pressed + 1.0 - 1e-4);
    EXPECT_LE(upgrades[0], pressed + 1.0 + HeadlessBackend::FrameSeconds + 1e-4);
    EXPECT_NEAR(upgrades[1] - upgrades[0], HeadlessBackend::FrameSeconds, 1e-6) << "one a frame";
    EXPECT_NEAR(upgrades[2] - upgrades[1], HeadlessBackend::FrameSeconds, 1e-6);
    EXPECT_EQ(GameUI::GetCoin(), 1);

    // Still held: coins again, an upgrade a frame. Letting go on the item is
    // also its click, one upgrade more; then they stop.
    PlayerPrefs::SetInt("0Coin", 100'000);
    // Three upgrades have brought the item to level 4, and three more frames make it 7. The click
    // on release makes it 8, and the ten frames after it must add nothing.
    backend->Step(3);
    EXPECT_EQ(SoldiersUI::GetItemLevel(0), 7);
    backend->PointerUp();
    backend->Step(10);
    EXPECT_EQ(SoldiersUI::GetItemLevel(0), 8);
}

TEST_F(RosterTest, APurchaseMadeWhileTheDiskIsFullIsSavedWholeOnceThereIsSpaceAgain) {
    struct Case {
        const char* name;
        std::string tap;
        const char* key; // what the coins paid for
        int32_t value;
        int32_t price;
    } cases[] = {
        {"buy", Item(1, "Lock/BuyPlayer"), "ItemLock1", 1, *GameValue::GetUnlockCoin(1)},
        {"upgrade", Item(0), "ItemLevel0", 2, static_cast<int32_t>(GameValue::GetUpgradeCoin(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullDisk disk;
        ScopedStore fresh;
        PlayerPrefs::SetInt("PrivacyPolicy", 1);
        PlayerPrefs::SetInt("0Coin", c.price + 5);
        StartShop();
        Run(1);
        // Reads the same store file through a connection of its own, so it sees what has really
        // been saved, while PlayerPrefs answers with what the running game holds.
        OtherConnection file(PlayerPrefs::Path());

        // The disk fills up after the shop has started, so the writes refused are those that
        // follow the tap.
        disk.Fill();
        LogCapture log;
        Tap(c.tap);
        EXPECT_EQ(GameUI::GetCoin(), 5) << "the game goes on from what the player did";
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.value);
        EXPECT_GT(disk.Refused(), 0);
        EXPECT_EQ(file.Get("0Coin"), c.price + 5) << "nothing of it is saved yet";

        // Space comes back, and the next kill pays its coins.
        disk.Free();
        // The first write that succeeds has to bring the held-back purchase with it. The file then
        // holds 5 + 41 = 46 coins together with the item, so the coins are not gone without what
        // they paid for.
        GameUI::AddCoin(41);
        EXPECT_TRUE(
            log.Contains(LogLevel::Info, "store " + PlayerPrefs::Path() + ": progress is being saved again"));
        EXPECT_EQ(file.Get("0Coin"), 46);
        EXPECT_EQ(file.Get(c.key), c.value) << "paid for, so saved";
        TearDown();
    }
}

} // namespace
} // namespace zg::test
