#pragma once
// Base of the one-per-scene services (the game manager, the title, the
// localisation, the ad mediation and the like): the first instance of T to
// start becomes T::Instance(); a later one logs an error and keeps running
// unreachable, so a duplicated service in a scene shows up in the log instead
// of silently taking over.
//
// The instance is forgotten when that component is destroyed, so Instance()
// never hands out a component the world has already freed.
//
// A derived class opens with HOST_COMPONENT(T, CSingleton<T>); its registry
// base is then host::Component's, because this template registers nothing of
// its own. A derived onStart must call CSingleton<T>::onStart() (or
// StartSingleton()) first.

#include <string>

#include "host/log.h"
#include "host/scene.h"

template <class T>
class CSingleton : public host::Component {
 public:
  static T* Instance() { return static_cast<T*>(s_instance); }

  ~CSingleton() override {
    if (s_instance == this) s_instance = nullptr;
  }

  void onStart() override { StartSingleton(); }

 protected:
  CSingleton() = default;
  CSingleton(const CSingleton&) = default;
  CSingleton& operator=(const CSingleton&) = default;

  void StartSingleton() {
    if (s_instance) {
      host::logError("[ We have already have a singleton of this type " + T::staticType().name + " ]");
      return;
    }
    s_instance = this;
  }

 private:
  // Kept as the base pointer: comparing against it in the destructor needs no
  // cast of an object whose derived part is already gone.
  static inline CSingleton* s_instance = nullptr;
};
