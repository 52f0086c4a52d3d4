// An animated scene object: advance by dt seconds and draw.
#pragma once

class Effect {
public:
    // The meaning of the second argument is the implementation's own.
    virtual void update(float dt, float) = 0;
    virtual ~Effect() {}
};
