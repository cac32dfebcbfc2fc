/*
 * Brings one advert up on the screen. Show reads the viewer action from Simulation, loads the
 * prefab and starts an AdOverlayScreen on a copy of it, which from then on runs itself frame by
 * frame. Who answers the network is settled here, once for each showing: the screen, or a
 * HeadlessViewer.
 */
#include "sdk/AdOverlay.h"

#include "AdOverlayScreen.h"

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "sdk/HeadlessViewer.h"
#include "sdk/Simulation.h"

#include <algorithm>

namespace zg::sdk {

void AdOverlay::Show(const AdShowing& ad, std::shared_ptr<AdShowingEvents> events) {
    const AdsConfig& c = Simulation::Ads();
    const bool player = c.viewer == ViewerAction::Player;
    const Prefab* prefab = Engine::Current() ? Resources::Load<Prefab>("prefabs/AdOverlay") : nullptr;
    if (!prefab) Debug::LogError("No advert overlay (prefabs/AdOverlay): the advert plays unseen");
    // A script is the network's whole answer; the overlay then only shows it.
    if (!player || !prefab) HeadlessViewer().Show(ad, events);
    if (!prefab || c.viewer == ViewerAction::Fail) return;
    // Only a scripted screen goes by this time. With Leave the earlier one counts: leaveAfter 2
    // and length 5 give 2, leaveAfter 8 gives 5.
    const double closeAt = c.viewer == ViewerAction::Leave ? std::min(c.leaveAfter, ad.length) : ad.length;
    GameObject* overlay = Instantiate(prefab);
    overlay->name = "AdOverlay";
    // An interstitial may be asked for as a scene load begins.
    DontDestroyOnLoad(overlay);
    if (Canvas* canvas = overlay->GetComponent<Canvas>()) canvas->sortingOrder = SortingOrder;
    AdOverlayScreen* screen = overlay->AddComponent<AdOverlayScreen>();
    // Without Player the headless viewer already holds the events; giving them to the screen too
    // would report the advert twice.
    screen->Begin(ad, player ? std::move(events) : nullptr, closeAt, Chinese());
}

bool AdOverlay::Chinese() const {
    if (_chinese) return _chinese();
    const SystemLanguage device = Application::systemLanguage();
    return device == SystemLanguage::Chinese || device == SystemLanguage::ChineseSimplified ||
           device == SystemLanguage::ChineseTraditional;
}

bool AdOverlay::Up() {
    const AdOverlayScreen* screen = AdOverlayScreen::Last.Get();
    // up() turns false at the close itself, whenever Destroy takes the object away.
    return screen && screen->up();
}

} // namespace zg::sdk
