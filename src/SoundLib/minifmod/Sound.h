// The music interface: install file callbacks and open the output, load a module,
// start and stop it, close the output.
#pragma once

class Sound {
public:
    virtual ~Sound() {}
    // useFiles nonzero: modules are disk files; zero: they are "sound" resources.
    virtual bool init(int rate, int extra, int useFiles) = 0;
    virtual bool loadFile(const char* filename) = 0;
    virtual bool loadResource(int extra, int id) = 0;
    virtual bool play() = 0;
    virtual bool stop() = 0;
    virtual void close() = 0;
};
