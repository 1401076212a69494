// The services of one app context, found by the interface they implement. A host installs the
// platform services it owns (physics, audio, storage, HTTP, ads, device, networking, ...) before
// the first frame; a scene lends services that live as long as one of its objects (the match
// flow and match state of the running match). Adding a new kind of service needs no new slot:
// install it under its interface type.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace tiltaro {

class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;
    ~ServiceRegistry() { clear(); }

    // Owned from now on; replaces (and destroys) an earlier service of the same interface.
    template <class T>
    T* install(std::unique_ptr<T> service) {
        T* raw = service.get();
        Entry& e = slot(key<T>());
        e.borrowed = nullptr;
        e.life.reset();
        e.lent = false;
        e.owned =
            std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); });
        e.pointer = raw;
        return raw;
    }

    // Borrowed while `life` holds (an object's life token); found as absent once it expires.
    template <class T>
    void lend(T& service, std::weak_ptr<void> life) {
        Entry& e = slot(key<T>());
        e.owned.reset();
        e.borrowed = &service;
        e.pointer = &service;
        e.life = std::move(life);
        e.lent = true;
    }

    // Drops a lent service if it is still the current one.
    template <class T>
    void withdraw(const T& service) {
        for (Entry& e : entries_)
            if (e.type == key<T>() && e.lent && e.borrowed == &service) e = Entry(e.type);
    }

    // The service of interface T, or null.
    template <class T>
    T* find() const {
        for (const Entry& e : entries_)
            if (e.type == key<T>()) return static_cast<T*>(e.alive() ? e.pointer : nullptr);
        return nullptr;
    }
    template <class T>
    bool has() const {
        return find<T>() != nullptr;
    }

    // Destroys the owned services, newest first.
    void clear() {
        while (!entries_.empty()) entries_.pop_back();
    }

private:
    // One address per interface type; unlike typeid it needs no complete type.
    using Key = const void*;
    template <class T>
    static Key key() {
        static const char tag = 0;
        return &tag;
    }

    struct Entry {
        explicit Entry(Key t) : type(t) {}
        Key type;
        std::shared_ptr<void> owned;
        void* borrowed = nullptr;
        void* pointer = nullptr;
        std::weak_ptr<void> life;
        bool lent = false;
        bool alive() const { return pointer && (!lent || !life.expired()); }
    };

    Entry& slot(Key type) {
        for (Entry& e : entries_)
            if (e.type == type) return e;
        entries_.emplace_back(type);
        return entries_.back();
    }

    std::vector<Entry> entries_;
};

}  // namespace tiltaro
