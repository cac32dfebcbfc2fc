#pragma once
// The two kinds of advert and the two simulated networks, as the simulation's
// configuration names them.

namespace zg::sdk {

enum class AdKind { Interstitial, Rewarded };

// Unit: adverts made per unit id (interstitial and rewarded objects).
// Placement: adverts named by placement.
enum class AdNetwork { Unit, Placement };

} // namespace zg::sdk
