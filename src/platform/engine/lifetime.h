#pragma once
// Handles between scene objects and components: a handle keeps a shared "alive" token of its
// target and reads as empty once the target has been torn down.
#include <memory>

namespace platform {

struct LifeToken {
    bool alive = true;
};

class Lifetime {
public:
    Lifetime() : token_(std::make_shared<LifeToken>()) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() { token_->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    bool alive() const { return token_->alive; }

protected:
    void markDead() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U> Ref(const Ref<U>& o) : ptr_(o.rawPointer()), token_(o.token()) {}

    void reset(T* p = nullptr) {
        ptr_ = p;
        token_ = p ? p->lifeToken() : nullptr;
    }
    T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    // Raw access for copying handles between types; callers use get().
    T* rawPointer() const { return ptr_; }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

} // namespace platform
