#pragma once
// HeadlessViewer plays every advert the way the configuration's ViewerAction
// says, without a screen: watch (opened now, completed and closed after the
// advert's length), leave (opened now, closed after leaveAfter seconds, or the
// length if that is shorter), fail (failed to show now) or never (opened now,
// never closed). It is the viewer until an on-screen one is set.

#include "sdk/AdViewer.h"

namespace zg::sdk {

class HeadlessViewer : public AdViewer {
public:
    void Show(const AdShowing& ad, std::shared_ptr<AdShowingEvents> events) override;
};

} // namespace zg::sdk
