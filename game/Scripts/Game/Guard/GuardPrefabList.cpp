/*
 * Publishes the newest instance in Inst, replacing any earlier one.
 */
#include "Scripts/Game/Guard/GuardPrefabList.h"

namespace zg {

void GuardPrefabList::Awake() {
    Inst = this;
}

} // namespace zg
