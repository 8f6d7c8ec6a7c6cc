/*
 * Uses the type code to find the real type behind the void pointer, which delete needs to run the
 * right destructor; codes without a case lose only the notification itself.
 */
#include "seam/Notification.h"

#include "store/Contact.h"
#include "store/Message.h"

void DeleteNotification(Notification* notification)
{
    if (notification == nullptr) return;
    switch (notification->getNotificationType()) {
    case NOTIFY_CONTACT_UPDATED:
    case NOTIFY_CONTACT_IMAGE: delete static_cast<Contact*>(notification->getNotificationData()); break;
    case NOTIFY_MESSAGE: delete static_cast<Message*>(notification->getNotificationData()); break;
    default: break;
    }
    delete notification;
}
