#pragma once
// AdOverlayScreen runs one advert on the overlay, on real time, so it plays
// while the game is paused: it writes the seconds left and the progress, shows
// the close button once the advert may be closed, and takes the overlay down
// when the advert is over. Deciding (events set) it tells the network when
// the advert opened, completed and closed, each once; following a script
// (events empty) it tells the network nothing and goes at closeAt.

#include "sdk/AdViewer.h"

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <memory>

namespace zg {
class Button;
class GameObject;
class RectTransform;
class Text;
} // namespace zg

namespace zg::sdk {

class AdOverlayScreen : public MonoBehaviour {
public:
    // The screen begun last; it tests false once its overlay is gone.
    static inline Ref<AdOverlayScreen> Last;

    // closeAt: seconds after now at which a scripted advert goes.
    void Begin(const AdShowing& ad, std::shared_ptr<AdShowingEvents> events, double closeAt, bool chinese);
    void Update() override;
    bool up() const { return !_closed; }

private:
    void Refresh(double elapsed);
    void Close();

    AdShowing _ad;
    std::shared_ptr<AdShowingEvents> _events;
    double _start = 0;
    double _closeAt = 0;
    bool _completed = false;
    bool _closed = false;
    bool _chinese = false;
    Ref<Text> _seconds, _status, _kind, _name;
    Ref<RectTransform> _fill;
    Ref<Button> _close;
    Ref<GameObject> _timer;
};

} // namespace zg::sdk
