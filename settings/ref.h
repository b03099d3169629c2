// Reference counting of the settings model.
//
// Every folder and value is an IInterface: an object with an intrusive reference count
// that destroys itself when the last reference is released. Ref<T> is the smart pointer
// that holds one reference. Objects start with a count of 0; the first Ref takes it to 1:
//
//   Ref<TIStringValue> v = MakeRef<TIStringValue>("id", "name", u"help", "", u"x");
//   Ref<IStringValue> s = QueryInterface<IStringValue>(v);   // none when unsupported
//
// Raw pointers (IFolder*, IValue*) handed out by the model are borrowed: valid while some
// Ref keeps the object alive. Parent links are such raw pointers and never own.
//
// Reference counts are atomic, so handing references between threads is safe; the
// objects themselves are not safe for concurrent use (the settings handle's lock
// serialises all work on a tree).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "settings/guid.h"

namespace orl {

// The base interface: the three reference-counting operations.
class IInterface {
 public:
  // True when the object implements the interface with that identifier.
  virtual bool QueryInterface(const Guid& iid) const = 0;
  // Both return the new count.
  virtual uint32_t AddRef() const = 0;
  virtual uint32_t Release() const = 0;

 protected:
  virtual ~IInterface() = default;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p) {  // NOLINT: implicit on purpose, adds a reference
    if (p_) p_->AddRef();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& o) noexcept : p_(static_cast<T*>(o.Detach())) {}
  ~Ref() { reset(); }

  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Gives up the reference without releasing it; the caller now owns it.
  T* Detach() { return std::exchange(p_, nullptr); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// Builds a new object and returns the first reference to it.
template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

// A cheaper way to reach interface I than dynamic_cast (which walks the type names of a
// virtual hierarchy): an interface that offers one specialises FastCast with the base
// it starts from and a Cast that asks the object (one virtual call).
template <class I>
struct FastCast {
  static constexpr bool kDefined = false;
};

// The same as a borrowed pointer, without touching the count.
// (A pointer to a const object gives a pointer to a const interface.)
template <class I, class T>
auto As(T* p) {
  using Target = std::conditional_t<std::is_const_v<T>, const I, I>;
  if constexpr (FastCast<I>::kDefined) {
    if constexpr (std::is_convertible_v<T*, const typename FastCast<I>::From*>)
      return static_cast<Target*>(p ? FastCast<I>::Cast(p) : nullptr);
    else
      return dynamic_cast<Target*>(p);
  } else {
    return dynamic_cast<Target*>(p);
  }
}
template <class I, class T>
I* As(const Ref<T>& p) {
  return As<I>(p.get());
}

// The object through interface I, or none when it does not implement I (or p is none).
template <class I, class T>
Ref<I> QueryInterface(T* p) {
  return Ref<I>(const_cast<I*>(As<I>(p)));
}
template <class I, class T>
Ref<I> QueryInterface(const Ref<T>& p) {
  return Ref<I>(As<I>(p.get()));
}

}  // namespace orl
