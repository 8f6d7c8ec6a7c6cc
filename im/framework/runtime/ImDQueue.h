#pragma once
// Double-ended queue of untyped pointers; it owns its nodes, never the
// elements. Not synchronised (BlockingQueue adds the locking).

class ImDQueue {
public:
    ImDQueue() = default;
    ImDQueue(const ImDQueue&) = delete;
    ImDQueue& operator=(const ImDQueue&) = delete;
    virtual ~ImDQueue();

    void push_front(void* element);
    void push_back(void* element);
    void* pop_front();
    void* pop_back();
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    void clear();

private:
    struct Node {
        void* element;
        Node* next;       // towards the back
        Node* previous;   // towards the front
    };

    Node* front_ = nullptr;
    Node* back_ = nullptr;
    int count_ = 0;
};
