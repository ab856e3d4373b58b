#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "frame/LogText.h"
#include "frame/TypeName.h"

class VareObject;

// The base of the frame's components: descendants by name, sizes, logging with the object's name
// and delayed actions.
class VareBehavior : public tessel::Behaviour {
public:
    // Every descendant of a placement node by name. When names repeat, the one met last in
    // depth-first, parent-before-children order wins.
    class Children : public std::unordered_map<std::string, tessel::Ref<tessel::Object>> {
    public:
        tessel::Ref<tessel::Transform> transform;

        explicit Children(tessel::Transform& transform);
        // Adds what was added below the node since; entries are replaced, never removed.
        void Update();
        void ExtractChildren(tessel::Transform& transform);
    };

    // The VareObject on the same object, or nullptr; never adds one.
    VareObject* vareObject();
    // The descendant map of this object, built on first use.
    Children& children();

    tessel::Vector3 size() const { return GetSize(); }
    tessel::Vector3 GetSize() const;
    // (width, height, 0) of a UI rectangle; (0, 0, 0) for anything else.
    static tessel::Vector3 GetSize(const tessel::Object* obj);
    static tessel::Vector3 GetSize(const tessel::Transform* transform);

    // The descendant of that name; a name not in the map is a std::out_of_range. nullptr when the
    // descendant has been destroyed since the map was built.
    tessel::Object* GetChild(const std::string& childName);
    // Depth-first search below parent (not the map): the first match in child order, or nullptr.
    static tessel::Object* GetChild(const std::string& childName, const tessel::Object* parent);

    // The T of the descendant named like T's class. Throws when there is no such descendant;
    // nullptr when it has no T.
    template <typename T>
    T* GetChild() {
        return GetChild<T>(Vare::TypeName<T>());
    }
    template <typename T>
    T* GetChild(const std::string& childName) {
        auto found = children().find(childName);
        if (found == children().end()) {
            throw std::runtime_error("No child with name '" + childName + "'");
        }
        tessel::Object* child = found->second.get();
        return child != nullptr ? child->GetComponent<T>() : nullptr;
    }
    template <typename T>
    T* GetChild(const std::string& childName, const tessel::Object* parent) {
        tessel::Object* child = GetChild(childName, parent);
        if (child == nullptr) {
            throw std::runtime_error("No child with name '" + childName + "'");
        }
        return child->GetComponent<T>();
    }

    // The named descendant's VareObject, added when it has none; nullptr when the name is unknown.
    VareObject* GetVareChild(const std::string& childName);
    static VareObject* GetVareChild(const std::string& childName, const tessel::Object* parent);
    static VareObject* GetVareChild(const std::string& childName, const ::VareObject* parent);

    // Logs "<b>object name</b>: " and the values joined with ", " (an empty value shows as null).
    template <typename... Args>
    void print(const Args&... args) const {
        const std::vector<std::string> parts{Vare::LogText(args)...};
        std::string line = "<b>" + name() + "</b>: ";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            line += (i == 0 ? "" : ", ") + parts[i];
        }
        tessel::Debug::Log(line);
    }

    // Starts Perform on this component: the action dies with it.
    tessel::Coroutine PerformWithDelay(float delay, std::function<void()> func);
    // Waits seconds of scaled game time, then calls func once.
    tessel::Routine Perform(float seconds, std::function<void()> func);

private:
    tessel::Ref<::VareObject> _vareObject;
    std::unique_ptr<Children> _children;
};
