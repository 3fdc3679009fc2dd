// What every native delegate binding answers, whatever it is bound to, and the handle that names it.
#pragma once

#include "HAL/Platform.h"
#include "Templates/TypeHash.h"

#include <atomic>

// Names one binding, so that a multicast delegate can remove exactly it later. Copies of a
// delegate share its handle; a default handle names nothing.
class FDelegateHandle
{
public:
	enum EGenerateNewHandleType
	{
		GenerateNewHandle
	};

	FDelegateHandle() : ID(0) {}
	explicit FDelegateHandle(EGenerateNewHandleType) : ID(GenerateNewID()) {}

	bool IsValid() const { return ID != 0; }
	void Reset() { ID = 0; }

	friend bool operator==(const FDelegateHandle& A, const FDelegateHandle& B) { return A.ID == B.ID; }
	friend bool operator!=(const FDelegateHandle& A, const FDelegateHandle& B) { return A.ID != B.ID; }
	friend uint32 GetTypeHash(const FDelegateHandle& Handle) { return GetTypeHash(Handle.ID); }

private:
	static uint64 GenerateNewID()
	{
		static std::atomic<uint64> NextID{1};
		return NextID.fetch_add(1, std::memory_order_relaxed);
	}

	uint64 ID;
};

class IDelegateInstance
{
public:
	virtual ~IDelegateInstance() = default;

	// The object the binding calls into (null for static functions and plain lambdas).
	virtual const void* GetObjectForRemoval() const = 0;

	virtual bool HasSameObject(const void* InUserObject) const
	{
		const void* Object = GetObjectForRemoval();
		return Object != nullptr && Object == InUserObject;
	}

	// False once a weakly bound object is gone: the binding may no longer be called.
	virtual bool IsSafeToExecute() const = 0;

	// Whether a multicast delegate may drop this binding when it next tidies its list.
	virtual bool IsCompactable() const
	{
		return !IsSafeToExecute();
	}

	virtual FDelegateHandle GetHandle() const = 0;
};
