/*
 * Owns the core and hands each new advert a weak link to it plus a serial number, by which the
 * core knows who holds the screen. Destroying the network stops the producer, so what was still
 * queued is dropped and its handlers are not called.
 */
#include "sdk/UnitNetwork.h"

#include "UnitNetworkCore.h"

#include "engine/Time.h"
#include "sdk/Simulation.h"

#include <cctype>
#include <cstring>

namespace zg::sdk {
namespace {

bool Digits(const std::string& s, size_t from, size_t count) {
    // Checked first, so the loop never reads past the end.
    if (s.size() < from + count) return false;
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

} // namespace

UnitNetwork::UnitNetwork()
    : _core(std::make_shared<UnitNetworkCore>(static_cast<uint64_t>(Simulation::Ads().seed) * 2 + 1,
                                              Simulation::NetworkThreads())) {}

UnitNetwork::~UnitNetwork() {
    _core->events().Stop();
}

void UnitNetwork::Initialize(std::function<void()> onComplete) {
    UnitNetworkCore* n = _core.get();
    n->events().Command([n, onComplete = std::move(onComplete), at = Time::realtimeSinceStartup()] {
        // Scheduled rather than called here, so it runs as an event stamped with the time of the
        // call. An empty function is left out, since calling one throws.
        if (onComplete) n->events().Schedule(at, onComplete);
    });
}

std::shared_ptr<UnitAd> UnitNetwork::CreateAd(AdKind kind, const std::string& unitId) {
    return std::make_shared<UnitAd>(_core, kind, unitId, _core->NextSerial());
}

bool UnitNetwork::IsUnitId(const std::string& id) {
    const size_t p = std::strlen(PublisherPrefix);
    // After a prefix of length p come 16 digits, a slash and 10 digits, so with p = 7 the length
    // is 34 and the slash is at index 23. The length is tested first, which keeps every index in
    // range.
    return id.size() == p + 16 + 1 + 10 && id.compare(0, p, PublisherPrefix) == 0 && Digits(id, p, 16) &&
           id[p + 16] == '/' && Digits(id, p + 17, 10);
}

} // namespace zg::sdk
