#pragma once
// What the model-side delegate hands to the subscribed screens: a type code
// and its data. 2899 a contact changed (the Contact), 2900 own icon changed,
// 2901 the whole list's presence arrived, 2903 ignore list refreshed, 2904
// the contact list changed, 2906 a message arrived or changed (the
// Message), 2907 a contact's picture changed (the Contact).

enum NotificationType {
    NOTIFY_CONTACT_UPDATED = 2899,
    NOTIFY_MY_ICON_CHANGED = 2900,
    NOTIFY_ALL_PRESENCE = 2901,
    NOTIFY_IGNORE_LIST = 2903,
    NOTIFY_CONTACT_LIST = 2904,
    NOTIFY_MESSAGE = 2906,
    NOTIFY_CONTACT_IMAGE = 2907,
};

class Notification {
public:
    Notification(int type, void* data) : type_(type), data_(data) {}
    int getNotificationType() const { return type_; }
    void* getNotificationData() const { return data_; }

private:
    int type_;
    void* data_;
};

// Deletes a notification together with the record it carries.
void DeleteNotification(Notification* notification);
