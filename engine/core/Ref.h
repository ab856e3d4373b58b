#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tessel {

namespace detail {
// Held by its target alone while the target lives; references watch it expire.
struct Life {};
}  // namespace detail

// Thrown when code goes through a reference whose target the engine has destroyed.
class MissingReferenceException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Base of everything the engine owns and may destroy: objects and components.
class Tracked {
public:
    Tracked() : life_(std::make_shared<detail::Life>()) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    // False once the engine has destroyed this (it may still be in memory for a moment).
    bool IsAlive() const { return life_ != nullptr; }
    std::weak_ptr<detail::Life> LifeToken() const { return life_; }

protected:
    // Letting go of the token turns every reference empty at once; a reference only reads whether
    // the token expired, with no count taken on the way.
    void MarkDestroyed() { life_.reset(); }

private:
    std::shared_ptr<detail::Life> life_;
};

// A weak handle to an engine-owned object or component. It tests false once the engine has
// destroyed the target: a destroyed object counts as empty. Resolve it at the moment of use.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}              // NOLINT: empty like a null pointer
    Ref(T* target) : target_(target) {  // NOLINT: implicit like a pointer
        if (target_ != nullptr) {
            life_ = target_->LifeToken();
        }
    }
    Ref(T& target) : Ref(&target) {}  // NOLINT

    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

    explicit operator bool() const { return get() != nullptr; }

    // The target, or nullptr when empty or destroyed.
    T* get() const { return target_ != nullptr && !life_.expired() ? target_ : nullptr; }

    T* operator->() const { return &**this; }
    T& operator*() const {
        T* t = get();
        if (t == nullptr) {
            throw MissingReferenceException("The object of type '" + std::string(typeid(T).name()) +
                                            "' has been destroyed but you are still trying to access it.");
        }
        return *t;
    }

    // Reference to the same target as a derived type, empty when the target is not one.
    template <typename U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void Reset() {
        target_ = nullptr;
        life_.reset();
    }

    // Two references are equal when they resolve to the same live target (destroyed equals empty).
    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* target_ = nullptr;
    std::weak_ptr<detail::Life> life_;
};

}  // namespace tessel
