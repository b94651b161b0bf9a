/*
 * CSyncObject waits on and closes the handle it owns, CMutex fills that handle with a new mutex,
 * and CSingleLock drives one object through its virtual Lock and Unlock, keeping m_bAcquired so
 * that a repeated call does nothing and its destructor releases only a lock it holds.
 */
#include "platform/AfxSync.h"

#include "platform/Handles.h"

CSyncObject::~CSyncObject() {
    if (m_hObject != nullptr)
        CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout) {
    return WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0;
}

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) {
    m_hObject = CreateMutexA(attributes, initiallyOwn, name);
}

BOOL CMutex::Unlock() {
    return ReleaseMutex(m_hObject);
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock)
    : m_pObject(object), m_hObject(object->m_hObject), m_bAcquired(FALSE) {
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock() {
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout) {
    if (!m_bAcquired)
        m_bAcquired = m_pObject->Lock(timeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}
