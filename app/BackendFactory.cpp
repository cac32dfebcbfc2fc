#include "BackendFactory.h"

#include "backends/headless/HeadlessBackend.h"
#ifdef __EMSCRIPTEN__
#include "WebPage.h"
#include "backends/web/WebBackend.h"
#else
#include "backends/sdl/SdlBackend.h"
#endif

#include <ostream>

namespace zg {
namespace {

// The 3D pass's scale as asked for; else chosen from the frames' work where a
// player watches or a level is benchmarked, and 1 wherever the pictures must
// repeat (screenshots, --bench-frames, scripts, and a desktop's driven runs,
// which are tests and tools). A page always serves the driver, to its own
// tools and tests, and a player is watching it all the same.
float RenderScaleFor(const CliOptions& o, bool page) {
    if (o.renderScale > 0) return o.renderScale;
    const bool driven = o.driverPort >= 0 || !o.record.empty() || !o.replay.empty();
    const bool repeatable =
        !o.screenshot.empty() || o.benchFrames > 0 || !o.script.empty() || (driven && !page);
    return repeatable ? 1.f : 0.f;
}

} // namespace

std::unique_ptr<Backend> BackendFactory::Create(const CliOptions& o, const std::string& dataDir,
                                                Engine& engine, std::ostream& notices, std::string& error) {
    std::string why;
#ifdef __EMSCRIPTEN__
    (void)notices; // a page has a display, and Node's headless run needs no notice
    (void)dataDir; // a page keeps no window place
    // A page draws into its canvas; under Node the game runs headless.
    if (!o.headless && o.autoplay == 0 && WebPage::Present()) {
        WebOptions wo;
        wo.sound = o.screenshot.empty() && o.benchFrames == 0 && o.benchLevel == 0;
        wo.steadyFrames = !o.script.empty();
        wo.renderScale = RenderScaleFor(o, true);
        std::unique_ptr<Backend> page = std::make_unique<WebBackend>(engine, wo);
        if (page->Start(why)) return page;
        error = "cannot draw: " + why;
        return nullptr;
    }
#else
    if (!o.headless && o.autoplay == 0) {
        const bool pictures = !o.screenshot.empty() || o.benchFrames > 0 || o.benchLevel > 0;
        SdlOptions so;
        so.width = o.windowWidth;
        so.height = o.windowHeight;
        so.visible = !pictures;
        so.sound = !pictures;
        so.offscreenFallback = pictures;
        so.pauseOnBlur = o.pauseOnBlur;
        so.renderScale = RenderScaleFor(o, false);
        // A player's window keeps the game's shape; a picture is of the size asked for, whole.
        so.pillarbox = !pictures;
        // A player's window is remembered; pictures are made at the size asked for.
        if (!pictures) so.placeFolder = dataDir;
        so.rememberedSize = !o.windowGiven;
        std::unique_ptr<Backend> window = std::make_unique<SdlBackend>(engine, so);
        if (window->Start(why)) return window;
        if (pictures) {
            error = "cannot draw: " + why;
            return nullptr;
        }
        // What the failed start opened is closed before the game goes on.
        window.reset();
        notices << "zguard: no display (" << why << "); running headless\n";
    }
#endif
    std::unique_ptr<Backend> headless = std::make_unique<HeadlessBackend>(engine);
    headless->Start(why);
    return headless;
}

} // namespace zg
