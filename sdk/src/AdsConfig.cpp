/*
 * Turns a settings text into changes to an AdsConfig. Apply cuts the text at commas and each item
 * at its first equals sign, then matches the key; Number checks values against their range and
 * FillCells works out which fill chances a key means. The work is done on a copy that replaces the
 * config only after the last item has passed. Check runs the same path on a throwaway config, so
 * the two can't disagree.
 */
#include "sdk/AdsConfig.h"
#include "engine/FloatChars.h"

#include <fmt/format.h>

#include <charconv>
#include <string_view>

namespace zg::sdk {
namespace {

// What a reader sees of an item typed on a command line: printable and short.
std::string Shown(std::string_view s) {
    std::string out;
    // The cast matters where char is signed: bytes of 0x80 and above would count as negative there
    // and turn into question marks.
    for (char c : s.substr(0, 40))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (s.size() > 40) out += "...";
    return out;
}

bool Number(std::string_view s, double low, double high, double& out) {
    double v = 0;
    auto [p, ec] = FloatChars::Parse(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "1x" fails. The range test is written as a negated
    // "inside" because a NaN fails both comparisons and is thereby refused. On failure out keeps
    // its old value, which callers rely on.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

// fill, fill.unit, fill.rewarded, fill.placement.interstitial ...: the cells it names.
bool FillCells(std::string_view key, bool cells[2][2]) {
    // A side the key doesn't name stays true for both, so plain "fill" covers all four cells.
    bool networks[2] = {true, true};
    bool kinds[2] = {true, true};
    bool networkNamed = false, kindNamed = false;
    // The caller has made sure the key starts with "fill". For "filler" the rest is "er", which
    // has no leading dot and is refused.
    std::string_view rest = key.substr(4);
    while (!rest.empty()) {
        if (rest[0] != '.') return false;
        rest.remove_prefix(1);
        const size_t dot = rest.find('.');
        std::string_view part = rest.substr(0, dot);
        // The rest keeps its dot for the check at the top of the loop: ".unit.rewarded" gives the
        // part "unit" and leaves ".rewarded". A trailing dot gives an empty part, which is
        // refused, as is naming the same side twice.
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot);
        if ((part == "unit" || part == "placement") && !networkNamed) {
            networkNamed = true;
            networks[0] = part == "unit";
            networks[1] = part == "placement";
        } else if ((part == "interstitial" || part == "rewarded") && !kindNamed) {
            kindNamed = true;
            kinds[0] = part == "interstitial";
            kinds[1] = part == "rewarded";
        } else {
            return false;
        }
    }
    // The indexes follow the order of AdNetwork and AdKind, as Fill reads them:
    // "fill.placement.interstitial" sets only [1][0], "fill.rewarded" sets [0][1] and [1][1].
    for (int n = 0; n < 2; ++n)
        for (int k = 0; k < 2; ++k)
            cells[n][k] = networks[n] && kinds[k];
    return true;
}

} // namespace

AdsConfig AdsConfig::Headless() {
    return AdsConfig{};
}

AdsConfig AdsConfig::Window() {
    AdsConfig c;
    c.latency = 1;
    c.viewer = ViewerAction::Player;
    return c;
}

const char* AdsConfig::ItemsHelp() {
    // The limit of 90 is written out here and in Apply's messages, so a change to MaxLength must
    // be made in those texts too.
    return "none | fill[.unit|.placement][.interstitial|.rewarded]=0..1, latency=S, "
           "placement=on|off, viewer=watch|leave|fail|never|player, length=S (at most 90), leave=S";
}

bool AdsConfig::Check(const std::string& settings, std::string& error) {
    // Whether an item is accepted depends on its text alone, not on the values already set, so a
    // default config will do.
    AdsConfig c;
    return c.Apply(settings, error);
}

bool AdsConfig::Apply(const std::string& settings, std::string& error) {
    // An earlier message in error must not stand for this one's.
    error.clear();
    AdsConfig c = *this;
    if (settings.empty()) {
        error = "needs items such as fill=1,latency=0.3,viewer=watch";
        return false;
    }
    std::string_view rest = settings;
    while (true) {
        // Without a comma, npos makes the item all that is left. After a trailing comma one empty
        // item remains and is refused as unknown.
        const size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const size_t eq = item.find('=');
        const std::string_view key = item.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
        bool ok = true;
        bool cells[2][2];
        double v = 0;
        // It clears only what stands so far: "none,fill.unit=1" leaves the unit network filling,
        // while "fill.unit=1,none" leaves nothing.
        if (item == "none") {
            for (int n = 0; n < 2; ++n)
                for (int k = 0; k < 2; ++k)
                    c.fill[n][k] = 0;
        } else if (eq == std::string_view::npos) {
            ok = false;
        } else if (key.substr(0, 4) == "fill" && FillCells(key, cells)) {
            ok = Number(value, 0, 1, v);
            for (int n = 0; n < 2 && ok; ++n)
                for (int k = 0; k < 2; ++k)
                    if (cells[n][k]) c.fill[n][k] = v;
            if (!ok) error = fmt::format("\"{}\": a fill is a chance from 0 to 1", Shown(item));
        } else if (key == "latency") {
            // Number may write straight into the copy, as it leaves the field alone when it fails.
            ok = Number(value, 0, 60, c.latency);
            if (!ok) error = fmt::format("\"{}\": the latency is 0 to 60 seconds", Shown(item));
        } else if (key == "length") {
            ok = Number(value, 0.1, MaxLength, c.length);
            if (!ok) error = fmt::format("\"{}\": an advert lasts 0.1 to 90 seconds", Shown(item));
        } else if (key == "leave") {
            ok = Number(value, 0, MaxLength, c.leaveAfter);
            if (!ok) error = fmt::format("\"{}\": the viewer leaves after 0 to 90 seconds", Shown(item));
        } else if (key == "placement" && (value == "on" || value == "off")) {
            c.placementSupported = value == "on";
        } else if (key == "viewer" && value == "watch") {
            c.viewer = ViewerAction::Watch;
        } else if (key == "viewer" && value == "leave") {
            c.viewer = ViewerAction::Leave;
        } else if (key == "viewer" && value == "fail") {
            c.viewer = ViewerAction::Fail;
        } else if (key == "viewer" && value == "never") {
            c.viewer = ViewerAction::Never;
        } else if (key == "viewer" && value == "player") {
            c.viewer = ViewerAction::Player;
        } else {
            ok = false;
        }
        if (!ok) {
            // A value out of range has set its own message by now; whatever else failed, such as
            // an unknown viewer, gets the general one. This works only because error was cleared
            // at the start.
            if (error.empty())
                error = fmt::format("unknown item \"{}\"; items are {}", Shown(item), ItemsHelp());
            return false;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    *this = c;
    return true;
}

} // namespace zg::sdk
