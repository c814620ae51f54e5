// The chains of columns: insert at the head, unlink, and move a node to the
// tail. The chain order decides which of equally good columns the pivot
// search meets first.
#include "lu/ma50flo_types.h"

namespace lu {

void ll_add_element(ilinked_list& element, ilinked_list_p& list) {
    element.parked = false;
    element.prev = nullptr;
    element.next = list.list;
    if (list.list != nullptr) {
        list.list->prev = &element;
    } else {
        list.last = &element;
    }
    list.list = &element;
    list.len_list += 1;
}

void ll_remove_element(ilinked_list& element, ilinked_list_p& list) {
    if (element.parked) {
        parked_run& run = list.parked;
        auto it = run.minc_count.find(element.minc);
        if (--it->second == 0) run.minc_count.erase(it);
        if (--run.count == 0) {
            run.first = nullptr;
            run.last = nullptr;
        } else if (run.first == &element) {
            run.first = element.next;
        } else if (run.last == &element) {
            run.last = element.prev;
        }
        element.parked = false;
    }
    if (element.prev != nullptr) {
        element.prev->next = element.next;
    } else {
        list.list = element.next;
    }
    if (element.next != nullptr) {
        element.next->prev = element.prev;
    } else {
        list.last = element.prev;
    }
    list.len_list -= 1;
    element.next = nullptr;
    element.prev = nullptr;
}

void move_to_end(ilinked_list& element, ilinked_list_p& list) {
    if (list.last == &element) {
        return;
    }
    // unlink: element is not the tail, so it has a successor
    if (element.prev != nullptr) {
        element.prev->next = element.next;
    } else {
        list.list = element.next;
    }
    element.next->prev = element.prev;
    // append behind the tail
    element.prev = list.last;
    element.next = nullptr;
    list.last->next = &element;
    list.last = &element;
}

void move_parked_to_end(ilinked_list_p& list) {
    parked_run& run = list.parked;
    if (run.count == 0 || run.last == list.last) {
        return;
    }
    // unlink the run: it is not at the tail, so its last node has a successor
    if (run.first->prev != nullptr) {
        run.first->prev->next = run.last->next;
    } else {
        list.list = run.last->next;
    }
    run.last->next->prev = run.first->prev;
    // append it behind the tail
    run.first->prev = list.last;
    run.last->next = nullptr;
    list.last->next = run.first;
    list.last = run.last;
}

void dissolve_parked(ilinked_list_p& list) {
    parked_run& run = list.parked;
    ilinked_list* node = run.first;
    for (std::int32_t k = 0; k < run.count; ++k) {
        node->parked = false;
        node = node->next;
    }
    run = parked_run{};
}

void park_tail(ilinked_list* first, std::span<ilinked_list* const> added, ilinked_list_p& list) {
    parked_run& run = list.parked;
    run.first = first;
    run.last = list.last;
    for (ilinked_list* node : added) {
        node->parked = true;
        ++run.minc_count[node->minc];
        ++run.count;
    }
}

}  // namespace lu
