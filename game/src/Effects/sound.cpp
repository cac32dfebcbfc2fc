/*
 * On entering an animator state, plays the sound str by chance through the soundResources on the
 * object tagged gameManage, and does nothing if either is missing.
 */
#include "game/Effects/sound.h"

#include "game/Effects/soundResources.h"

#include "engine/GameObject.h"
#include "engine/Random.h"

namespace zg {

void sound::OnStateEnter(Animator& animator, int stateIndex) {
    (void)animator;
    (void)stateIndex;
    const int32_t r = Random::Range(0, 100);
    // With gl at 30, a draw of 29 plays the sound and a draw of 30 does not.
    if (!(gl > static_cast<float>(r))) return;
    GameObject* manager = GameObject::FindWithTag("gameManage");
    if (!manager) return;
    if (soundResources* player = manager->GetComponent<soundResources>()) player->play(str);
}

} // namespace zg
