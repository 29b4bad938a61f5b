#pragma once
// The node bases of the fades and animators. They add nothing to
// CBaseComponent; they exist so that scenes and lookups can ask for "any
// fade" or "any rotation node" the way they ask for any graphic.

#include "core/ComponentMessenger.h"
#include "host/registry.h"

class CLegacyFadeNode : public CBaseComponent {
  HOST_COMPONENT(CLegacyFadeNode, CBaseComponent)
};

class CTransformNode : public CBaseComponent {
  HOST_COMPONENT(CTransformNode, CBaseComponent)
};

// Base of the rotation and the scale animator alike.
class CRotationNode : public CBaseComponent {
  HOST_COMPONENT(CRotationNode, CBaseComponent)
};
