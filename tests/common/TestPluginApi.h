// The interface of the tiny plug-ins the loader tests load.
#pragma once

class CTestPluginApi {
public:
    virtual ~CTestPluginApi() = default;
    virtual int Id() const = 0;
    // Objects of this library instance alive now.
    virtual int LiveCount() const = 0;
};
