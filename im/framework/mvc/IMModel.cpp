/*
 * Keeps one process-wide map from model name to subscribed views and delivers model notifications
 * through it. initIMModel must run first: until then subscribing fails and notifying reaches
 * nobody.
 */
#include "mvc/IMModel.h"

#include <algorithm>

#include "app/IMManager.h"
#include "screen/IMView.h"

std::map<Qel::Base::String, std::vector<IMView*>>* IMModel::viewListMap = nullptr;

void IMModel::initIMModel()
{
    if (viewListMap == nullptr) viewListMap = new std::map<Qel::Base::String, std::vector<IMView*>>();
}

// Looking up a new name creates its empty list. The returned pointer stays valid when other names
// are added, because std::map does not move its elements.
std::vector<IMView*>* IMModel::getSubscriberList()
{
    Qel::Base::String name = getModelName();
    if (name.IsEmpty() || viewListMap == nullptr) return nullptr;
    return &(*viewListMap)[name];
}

bool IMModel::subscribe(IMView* view)
{
    std::vector<IMView*>* list = getSubscriberList();
    if (list == nullptr) return false;
    // A view is listed once, so subscribing again succeeds without doubling its notifications.
    if (std::find(list->begin(), list->end(), view) == list->end()) list->push_back(view);
    return true;
}

bool IMModel::unsubscribe(IMView* view)
{
    std::vector<IMView*>* list = getSubscriberList();
    if (list == nullptr) return false;
    list->erase(std::remove(list->begin(), list->end(), view), list->end());
    return true;
}

void IMModel::unsubscribeFromAll(IMView* view)
{
    if (viewListMap == nullptr) return;
    IMManager::acquireNotificationLock();
    for (auto& [name, list] : *viewListMap) list.erase(std::remove(list.begin(), list.end(), view), list.end());
    IMManager::releaseNotificationLock();
}

bool IMModel::notifyAllSubscribedViewers(void* data)
{
    std::vector<IMView*> views;
    {
        // The lock covers the copy and then each call separately, so it is released between two
        // views.
        IMManager::acquireNotificationLock();
        std::vector<IMView*>* list = getSubscriberList();
        if (list != nullptr) views = *list;   // a screen may unsubscribe while called
        IMManager::releaseNotificationLock();
    }
    bool called = false;
    for (IMView* view : views) {
        IMManager::acquireNotificationLock();
        view->onModelUpdate(this, data);
        IMManager::releaseNotificationLock();
        called = true;
    }
    return called;
}
