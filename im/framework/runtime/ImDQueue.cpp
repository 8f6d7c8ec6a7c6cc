#include "runtime/ImDQueue.h"

ImDQueue::~ImDQueue() { clear(); }

void ImDQueue::push_front(void* element)
{
    Node* node = new Node{element, front_, nullptr};
    if (front_ != nullptr) front_->previous = node;
    front_ = node;
    if (back_ == nullptr) back_ = node;
    ++count_;
}

void ImDQueue::push_back(void* element)
{
    Node* node = new Node{element, nullptr, back_};
    if (back_ != nullptr) back_->next = node;
    back_ = node;
    if (front_ == nullptr) front_ = node;
    ++count_;
}

void* ImDQueue::pop_front()
{
    if (front_ == nullptr) return nullptr;
    Node* node = front_;
    front_ = node->next;
    if (front_ == nullptr) back_ = nullptr;
    else front_->previous = nullptr;
    void* element = node->element;
    delete node;
    --count_;
    return element;
}

void* ImDQueue::pop_back()
{
    if (back_ == nullptr) return nullptr;
    Node* node = back_;
    back_ = node->previous;
    if (back_ == nullptr) front_ = nullptr;
    else back_->next = nullptr;
    void* element = node->element;
    delete node;
    --count_;
    return element;
}

void ImDQueue::clear()
{
    // Walk from the back along the previous links.
    while (back_ != nullptr) {
        Node* node = back_;
        back_ = node->previous;
        delete node;
    }
    front_ = nullptr;
    count_ = 0;
}
