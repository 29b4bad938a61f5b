#pragma once
// Base of the one-per-scene services (Game, the touch controller, the pool,
// the atlas and font managers, the game manager, the title, the localisation,
// the ad mediation and the like): every service reached through a static
// T::Instance() derives from it, so they all follow one rule.
//
// The rule is the first instance of T to start becomes T::Instance(); a later
// one logs an error and keeps running unreachable, so a duplicated service in
// a scene shows up in the log instead of silently taking over. A component
// whose own description says the last one to start is the shared instance
// (the swiper, the vibration service) derives from CLastStartedSingleton<T>
// instead: each start takes over Instance().
//
// Under either rule the instance is forgotten when that component is
// destroyed, so Instance() never hands out a component the world has already
// freed (an earlier instance that still lives does not come back: Instance()
// is none until another one starts).
//
// A derived class opens with HOST_COMPONENT(T, CSingleton<T>) (or
// CLastStartedSingleton<T>); its registry base is then host::Component's,
// because this template registers nothing of its own. A derived onStart must
// call the base's onStart() (or StartSingleton()) first.

#include <string>

#include "host/log.h"
#include "host/scene.h"

enum class SingletonRule {
  FirstStarted,  // the first to start stays the instance; later ones log an error
  LastStarted,   // each one to start becomes the instance
};

template <class T, SingletonRule Rule = SingletonRule::FirstStarted>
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

  // Makes this the instance under the rule; again for the instance itself
  // changes nothing.
  void StartSingleton() {
    if (s_instance == this) return;
    if (Rule == SingletonRule::FirstStarted && s_instance) {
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

template <class T>
using CLastStartedSingleton = CSingleton<T, SingletonRule::LastStarted>;
