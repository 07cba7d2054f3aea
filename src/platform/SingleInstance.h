#pragma once

// The long-lived managers are single shared instances: the first one registers itself and a
// later one must destroy itself (RegisterInstance returns false for it).
template <typename T> class SingleInstance {
  public:
    [[nodiscard]] static T* Instance() { return instance; }

  protected:
    SingleInstance() = default;
    ~SingleInstance() {
        if (registered == this) {
            registered = nullptr;
            instance = nullptr;
        }
    }
    bool RegisterInstance(T* self) {
        if (instance && instance != self) return false;
        instance = self;
        registered = this;
        return true;
    }
    void UnregisterInstance() {
        if (registered == this) {
            registered = nullptr;
            instance = nullptr;
        }
    }

  private:
    static inline T* instance = nullptr;
    static inline const SingleInstance* registered = nullptr;
};
