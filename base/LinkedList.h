// The program's doubly linked list with separate head and tail sentinels. It
// owns its nodes and payloads (for pointer payloads: the pointers only).
#pragma once

#include <cstdint>
#include <utility>

template <typename T>
class LinkedList {
    struct Node {
        Node* next = nullptr;
        Node* prev = nullptr;
        T payload{};
    };

public:
    class Iterator {
    public:
        explicit Iterator(Node* n = nullptr) : node(n) {}
        bool atEnd() const { return node == nullptr || node->next == nullptr; }
        T& operator*() const { return atEnd() ? defaultPayload() : node->payload; }
        T* operator->() const { return &**this; }
        Iterator& operator++()
        {
            if (!atEnd())
                node = node->next;
            return *this;
        }
        // Asks for the next node ahead of its use, without waiting for it.
        void prefetchNext() const
        {
            if (node && node->next)
                __builtin_prefetch(node->next);
        }
        bool operator==(const Iterator& o) const { return node == o.node; }
        bool operator!=(const Iterator& o) const { return node != o.node; }

    private:
        friend class LinkedList;
        Node* node;
    };

    LinkedList() { init(); }
    LinkedList(const LinkedList& other) : LinkedList() { *this = other; }
    // A move takes the nodes; the source is left empty.
    LinkedList(LinkedList&& other) noexcept : LinkedList() { swapNodes(other); }
    ~LinkedList()
    {
        clear();
        delete head;
        delete tail;
    }

    LinkedList& operator=(const LinkedList& other)
    {
        if (this == &other)
            return *this;
        clear();
        Node* pos = head;
        for (Node* n = other.head->next; n != other.tail; n = n->next) {
            linkAfter(pos, n->payload);
            pos = pos->next;
        }
        return *this;
    }

    LinkedList& operator=(LinkedList&& other) noexcept
    {
        // Through a temporary: other may live inside a payload of this list.
        if (this != &other) {
            LinkedList taken(std::move(other));
            swapNodes(taken);
        }
        return *this;
    }

    Iterator begin() const { return Iterator(head->next); }
    Iterator end() const { return Iterator(tail); }
    // The last element, or end when empty.
    Iterator last() const { return Iterator(tail->prev == head ? tail : tail->prev); }
    bool isEmpty() const { return head->next == tail; }
    uint32_t size() const { return count; }
    bool lastFound() const { return found != 0; }

    // Both return the new element's payload.
    T& pushBack(const T& value) { return linkAfter(tail->prev, value); }
    T& pushBack(T&& value) { return linkAfter(tail->prev, std::move(value)); }
    T& pushFront(const T& value) { return linkAfter(head, value); }

    Iterator insert(const T& value, Iterator position)
    {
        if (position.node == tail)
            pushBack(value);
        else if (position.node == head)
            pushFront(value);
        else
            linkAfter(position.node, value);
        return find(value);
    }

    Iterator find(const T& value)
    {
        for (Node* n = head->next; n != tail; n = n->next) {
            if (n->payload == value) {
                found = 1;
                return Iterator(n);
            }
        }
        found = 0;
        return end();
    }

    void erase(const T& value)
    {
        for (Node* n = head->next; n != tail; n = n->next) {
            if (n->payload == value) {
                found = 1;
                n->prev->next = n->next;
                n->next->prev = n->prev;
                delete n;
                --count;
                return;
            }
        }
        found = 0;
    }

    // Removes front to back; a value-based erase would pick the first equal
    // element, which is the front one, so unlinking the front is the same.
    void clear()
    {
        if (!isEmpty())
            found = 1;
        while (!isEmpty()) {
            Node* n = head->next;
            Node* after = n->next;
            head->next = after;
            // A large list is no longer in the cache: the next node is fetched
            // while this one's payload is destroyed.
            __builtin_prefetch(after, 1);
            delete n;
            after->prev = head;
            --count;
        }
    }

    // Grows the list with default payloads up to index, then returns that payload.
    T& at(uint32_t index)
    {
        while (count <= index)
            pushBack(T{});
        Node* n = head->next;
        for (uint32_t i = 0; i < index; ++i)
            n = n->next;
        return n->payload;
    }

private:
    static T& defaultPayload()
    {
        static T value{};
        return value;
    }

    void init()
    {
        head = new Node;
        tail = new Node;
        head->next = tail;
        tail->prev = head;
    }

    void swapNodes(LinkedList& other)
    {
        std::swap(head, other.head);
        std::swap(tail, other.tail);
        std::swap(count, other.count);
    }

    template <typename V>
    T& linkAfter(Node* pos, V&& value)
    {
        Node* n = new Node{nullptr, nullptr, std::forward<V>(value)};
        n->prev = pos;
        n->next = pos->next;
        pos->next->prev = n;
        pos->next = n;
        ++count;
        return n->payload;
    }

    uint8_t found = 0;
    uint32_t count = 0;
    Node* head = nullptr;
    Node* tail = nullptr;
};
