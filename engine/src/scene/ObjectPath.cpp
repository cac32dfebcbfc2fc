/*
 * Turns a live object into a text path from its scene root, and looks objects up by such paths. A
 * step is a name, with "[n]" added where objects at the same place share a name; n starts at 0 and
 * follows their order in the list. Lookup tries a step as name and number first and as a literal
 * name second, and writing adds a number to names that would be misread. How steps are written and
 * how they are split must change together.
 */
#include "engine/internal/ObjectPath.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace zg {
namespace {

// "Door[12]" is "Door" and 12: digits only, as Of() writes them (no sign, no
// leading zero), and few enough to fit an int.
bool SplitIndex(std::string_view step, std::string_view& name, int& index) {
    if (step.size() < 3 || step.back() != ']') return false;
    const size_t open = step.rfind('[');
    if (open == std::string_view::npos) return false;
    // For "Door[12]" open is 4 and the size is 8, so two digits are taken from position 5.
    const std::string_view digits = step.substr(open + 1, step.size() - open - 2);
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return false;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    name = step.substr(0, open);
    index = value;
    return true;
}

const Transform* NthChild(const Transform& parent, std::string_view name, int index) {
    // index drops only on a name match: for "Door[1]" among Door, Lamp, Door the first match takes
    // it from 1 to 0 and the third child is returned.
    for (const Transform* c : parent.children())
        if (c->gameObject().name == name && index-- == 0) return c;
    return nullptr;
}

const Transform* Child(const Transform& parent, std::string_view step) {
    std::string_view name;
    int index = 0;
    if (SplitIndex(step, name, index))
        if (const Transform* c = NthChild(parent, name, index)) return c;
    return NthChild(parent, step, 0);
}

// The object at path below t (t itself for an empty path).
GameObject* Below(const Transform& t, std::string_view path) {
    const Transform* at = &t;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        at = Child(*at, path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at ? &at->gameObject() : nullptr;
}

} // namespace

GameObject* ObjectPath::Find(const Scene& scene, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view top = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    std::string_view name;
    int index = 0;
    // A numbered root that exists is final, even if the rest of the path fails below it; the
    // plain-name loop further down goes on to the next root of that name.
    if (SplitIndex(top, name, index))
        for (const std::unique_ptr<GameObject>& o : scene.objects())
            if (!o->transform().parent() && o->name == name && index-- == 0)
                return Below(o->transform(), rest);
    for (const std::unique_ptr<GameObject>& o : scene.objects()) {
        if (o->transform().parent() || o->name != top) continue;
        if (GameObject* found = Below(o->transform(), rest)) return found;
    }
    return nullptr;
}

std::string ObjectPath::Step(const std::string& name, int index) {
    std::string_view ignored;
    int alsoIgnored = 0;
    // An object really named "Door[1]" is written "Door[1][0]", which splits at the last bracket
    // back into that name and 0.
    if (index == 0 && !SplitIndex(name, ignored, alsoIgnored)) return name;
    return name + "[" + std::to_string(index) + "]";
}

std::string ObjectPath::Of(const GameObject& obj) {
    std::string path;
    // An unnamed object leaves path empty, so an empty path can't tell whether a step has been
    // written yet.
    bool first = true;
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        const std::string& name = t->gameObject().name;
        int index = 0;
        if (const Transform* parent = t->parent()) {
            const ChildList& siblings = parent->children();
            for (int i = 0; i < t->GetSiblingIndex(); ++i)
                if (siblings[static_cast<size_t>(i)]->gameObject().name == name) ++index;
        } else if (const Scene* scene = t->gameObject().scene()) {
            for (const std::unique_ptr<GameObject>& o : scene->objects()) {
                if (o.get() == &t->gameObject()) break;
                if (!o->transform().parent() && o->name == name) ++index;
            }
        }
        path = first ? Step(name, index) : Step(name, index) + "/" + path;
        first = false;
    }
    return path;
}

} // namespace zg
