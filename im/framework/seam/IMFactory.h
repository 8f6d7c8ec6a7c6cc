#pragma once
// Makes the running build's protocol binding; none while the build has no
// binding. The caller (IMManager) owns the result.

class RequestController;

class IMFactory {
public:
    static RequestController* getNewRequestController();
};
