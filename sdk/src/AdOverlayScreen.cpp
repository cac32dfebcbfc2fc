/*
 * Plays one advert on an overlay already made from the prefab. Begin looks up the parts by path,
 * fills in the fixed texts and reports the opening; Update then measures the time since Begin each
 * frame, decides whether the advert has completed or must go, and has Refresh redraw what changes.
 * The close button, the back keys and the end-card limit all meet in Close. Begin must run before
 * the first Update, since the times and the events come from it.
 */
#include "AdOverlayScreen.h"

#include "sdk/AdOverlay.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace zg::sdk {
namespace {

// The prefab is the overlay's own: a part it lacks is a mistake in it, said once.
GameObject* Part(Transform& root, const char* path) {
    // A missing part costs one error line and leaves its reference empty. Begin and Refresh test
    // each part before use, so the advert still runs without it.
    Transform* t = root.Find(path);
    if (!t) Debug::LogError("The advert overlay has no {0}", path);
    return t ? &t->gameObject() : nullptr;
}

Text* TextOf(Transform& root, const char* path) {
    GameObject* o = Part(root, path);
    return o ? o->GetComponent<Text>() : nullptr;
}

void SetText(const Ref<Text>& text, const std::string& value) {
    // Refresh calls this every frame while the shown second changes far less often, so equal text
    // is not written again.
    if (Text* t = text.Get(); t && t->text != value) t->text = value;
}

} // namespace

void AdOverlayScreen::Begin(const AdShowing& ad, std::shared_ptr<AdShowingEvents> events, double closeAt,
                            bool chinese) {
    Last = this;
    _ad = ad;
    _events = std::move(events);
    _start = Time::realtimeSinceStartup();
    _closeAt = closeAt;
    _chinese = chinese;
    Transform& root = transform();
    _seconds = TextOf(root, "Timer/Text");
    _status = TextOf(root, "Status");
    _timer = Part(root, "Timer");
    if (GameObject* fill = Part(root, "Video/Progress/Fill")) _fill = fill->GetComponent<RectTransform>();
    if (GameObject* close = Part(root, "Close")) _close = close->GetComponent<Button>();
    const bool rewarded = _ad.kind == AdKind::Rewarded;
    if (Text* t = TextOf(root, "Video/Headline")) t->text = _chinese ? "模拟广告" : "Simulated advert";
    if (Text* t = TextOf(root, "Video/Kind"))
        t->text =
            rewarded ? (_chinese ? "激励视频" : "Rewarded video") : (_chinese ? "插屏广告" : "Interstitial");
    if (Text* t = TextOf(root, "Video/Name")) t->text = _ad.name;
    if (Text* t = TextOf(root, "Badge/Text")) t->text = _chinese ? "广告" : "Ad";
    if (Button* close = _close.Get()) {
        // The listener holds a Ref instead of this, so a press that comes after the screen is gone
        // finds null and does nothing.
        const Ref<AdOverlayScreen> self(this);
        close->onClick.AddListener([self] {
            if (AdOverlayScreen* screen = self.Get()) screen->Close();
        });
        // Following a script, the close is the script's.
        close->interactable = _events != nullptr;
        // Refresh decides when the button shows; the Refresh(0) below shows it at once if
        // closableAfter is 0.
        close->gameObject().SetActive(false);
    }
    if (_events) _events->Opened(_start);
    Refresh(0);
}

void AdOverlayScreen::Update() {
    // Once closed, the screen must not draw or report again, even if Update still runs before the
    // object is gone.
    if (_closed) return;
    const double now = Time::realtimeSinceStartup();
    const double elapsed = now - _start;
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Back)) {
        // Pressed as a finger would: only once it shows, and not while a script decides.
        if (Button* close = _close.Get(); close && close->gameObject().activeSelf()) close->Press();
        // The press may have run Close through the listener; going on could report Completed after
        // Closed.
        if (_closed) return;
    }
    if (_events) {
        if (!_completed && elapsed >= _ad.length) {
            _completed = true;
            _events->Completed(now);
        }
        // A player who walked away from the end card still gets the reward.
        if (_completed && elapsed >= _ad.length + AdOverlay::EndCardSeconds) {
            Close();
            return;
        }
    } else if (elapsed >= _closeAt) {
        // Nothing is reported here, as the events are empty on this path.
        _closed = true;
        Destroy(&gameObject());
        return;
    }
    Refresh(elapsed);
}

void AdOverlayScreen::Refresh(double elapsed) {
    const bool rewarded = _ad.kind == AdKind::Rewarded;
    // Rounding up keeps a 1 on the screen until the time is really over: length 5 at 4.2 seconds
    // leaves 0.8 and shows 1. Zero appears just when over, or canClose for the line below, turns
    // true.
    const int left = static_cast<int>(std::ceil(std::max(0.0, _ad.length - elapsed)));
    const int closable = static_cast<int>(std::ceil(std::max(0.0, _ad.closableAfter - elapsed)));
    const bool over = elapsed >= _ad.length;
    const bool canClose = elapsed >= _ad.closableAfter;
    // One countdown: a rewarded advert's to its reward, an interstitial's to its close.
    SetText(_seconds, std::to_string(rewarded ? left : closable));
    // Only the right-hand anchor moves: 2 of 5 seconds give 0.4. The length must be above zero, or
    // the division has no usable result.
    if (RectTransform* fill = _fill.Get())
        fill->SetAnchorMax(
            Vector2(static_cast<float>(std::clamp(elapsed / _ad.length, 0.0, 1.0)), fill->anchorMax().y));
    if (Button* close = _close.Get()) close->gameObject().SetActive(canClose);
    // The close button takes the timer's place.
    if (GameObject* timer = _timer.Get()) timer->SetActive(!canClose);
    // An interstitial has no status, so the text stays empty. For a rewarded advert this line
    // carries on the countdown once the close button has replaced the timer.
    std::string status;
    if (rewarded && over)
        status = _chinese ? "奖励已获得" : "Reward earned";
    else if (rewarded)
        status = _chinese ? fmt::format("{0}秒后获得奖励", left) : fmt::format("Reward in {0} s", left);
    SetText(_status, status);
}

void AdOverlayScreen::Close() {
    if (_closed) return;
    // Set before the network is told, so a call that comes back here returns at once and Closed
    // goes out once.
    _closed = true;
    if (_events) _events->Closed(Time::realtimeSinceStartup());
    Destroy(&gameObject());
}

} // namespace zg::sdk
