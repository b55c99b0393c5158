/*
 * Copies records and messages out of the mapping shared with the launcher into the caller's
 * memory. The record length, the pending flag and the message code are each read atomically, as
 * the other side may write at the same time.
 */
#include <atomic>
#include <cstring>

#include "framework/records.h"

DWORD CopyMcuStatusRecord(const BYTE* commMap, BYTE out[MCU_RECORD_MAX]) {
    if (commMap == nullptr || out == nullptr) return 0;
    // The MCU link may rewrite the record while we copy: read the length once and copy that many.
    BYTE length = std::atomic_ref<BYTE>(*const_cast<BYTE*>(commMap + MCUREC_LENGTH)).load(std::memory_order_acquire);
    // The byte holds the count less one: 0 copies 1 byte, 255 copies 256, exactly the buffer's
    // size.
    DWORD count = static_cast<DWORD>(length) + 1;
    static_assert(sizeof(length) == 1 && MCU_RECORD_MAX == 256, "a byte length keeps the copy inside the buffer");
    std::memcpy(out, commMap + COMM_MCU_STATUS, count);
    return count;
}

bool TakeSlotMessage(AppComInfo* slot, DWORD* code) {
    if (slot == nullptr) return false;
    std::atomic_ref<DWORD> state(slot->AppDataState);
    // Testing and clearing in one step lets only one of several callers take a given message.
    DWORD before = state.fetch_and(~APPCOM_PENDING, std::memory_order_acq_rel);
    if ((before & APPCOM_PENDING) == 0) return false;
    if (code != nullptr) *code = std::atomic_ref<DWORD>(slot->AppHandleId).load(std::memory_order_acquire);
    return true;
}

void CopySlot(const AppComInfo* slot, AppComInfo* out) {
    if (slot == nullptr || out == nullptr) return;
    std::memcpy(out, slot, sizeof(AppComInfo));
}
