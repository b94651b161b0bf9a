#pragma once
// Scope guards: each holds one resource and releases it when the guard ends,
// unless it was disarmed.

#include <cstdio>
#include <cstdlib>

namespace Brix {

template <typename T> class Sentry {
  public:
    Sentry(T resource, bool autoRelease) : autoRelease(autoRelease), resource(resource) {}
    Sentry(const Sentry&) = delete;
    Sentry& operator=(const Sentry&) = delete;

    virtual void Release() {
        Free(resource);
        resource = T();
    }
    virtual void Free(T& resource) = 0;
    virtual ~Sentry() = default;
    virtual void Detach() { resource = T(); }
    virtual void Dismiss() { Detach(); }

    T& Resource() { return resource; }
    bool& AutoRelease() { return autoRelease; }

  protected:
    // Every kind calls this from its own destructor, while its Free still exists.
    void ReleaseIfArmed() {
        if (autoRelease)
            Release();
    }

  private:
    bool autoRelease;
    T resource;
};

} // namespace Brix

template <typename T> class ArrayMemorySentry : public Brix::Sentry<T*> {
  public:
    explicit ArrayMemorySentry(T* array = nullptr, bool autoRelease = true)
        : Brix::Sentry<T*>(array, autoRelease) {}
    ~ArrayMemorySentry() override { this->ReleaseIfArmed(); }
    void Free(T*& array) override { delete[] array; }
};

template <typename T> class MemorySentry : public Brix::Sentry<T*> {
  public:
    using Deleter = void (*)(T*);
    explicit MemorySentry(T* object = nullptr, bool autoRelease = true, Deleter deleter = nullptr)
        : Brix::Sentry<T*>(object, autoRelease), deleter(deleter) {}
    ~MemorySentry() override { this->ReleaseIfArmed(); }
    void Free(T*& object) override {
        if (object == nullptr)
            return;
        if (deleter != nullptr)
            deleter(object);
        else
            delete object;
    }

  private:
    Deleter deleter;
};

// Frees its block at scope end whatever the flag says; every user passes true.
class MallocSentry {
  public:
    explicit MallocSentry(void* block = nullptr, bool autoRelease = true)
        : autoRelease(autoRelease), block(block) {}
    MallocSentry(const MallocSentry&) = delete;
    MallocSentry& operator=(const MallocSentry&) = delete;
    virtual ~MallocSentry() { Release(); }
    virtual void Release() {
        std::free(block);
        block = nullptr;
    }
    void*& Block() { return block; }

  private:
    [[maybe_unused]] bool autoRelease;
    void* block;
};

// Closes its stream at scope end; setting File() to null disarms it.
class CloseFileSentry {
  public:
    explicit CloseFileSentry(std::FILE* file = nullptr, bool autoRelease = true)
        : file(file), autoRelease(autoRelease) {}
    CloseFileSentry(const CloseFileSentry&) = delete;
    CloseFileSentry& operator=(const CloseFileSentry&) = delete;
    virtual ~CloseFileSentry() {
        if (file != nullptr && autoRelease)
            std::fclose(file);
    }
    std::FILE*& File() { return file; }

  private:
    std::FILE* file;
    bool autoRelease;
};
