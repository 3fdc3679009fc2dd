// TQueue: an unbounded first-in first-out queue of linked nodes, the engine's interface. A mutex
// guards both ends, so the single-producer and multiple-producer modes are both safe; the queue is
// not copyable, as in the engine.
#pragma once

#include "HAL/Platform.h"
#include "Templates/UnrealTemplate.h"

#include <mutex>

enum class EQueueMode
{
	Mpsc,
	Spsc
};

template <typename T, EQueueMode Mode = EQueueMode::Spsc>
class TQueue
{
public:
	typedef T FElementType;

	TQueue() = default;
	TQueue(const TQueue&) = delete;
	TQueue& operator=(const TQueue&) = delete;

	~TQueue()
	{
		Empty();
	}

	bool Enqueue(const T& Item)
	{
		return EnqueueNode(new FNode{Item, nullptr});
	}

	bool Enqueue(T&& Item)
	{
		return EnqueueNode(new FNode{MoveTemp(Item), nullptr});
	}

	bool Dequeue(T& OutItem)
	{
		FNode* Popped = nullptr;
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			if (!Head)
			{
				return false;
			}
			Popped = Head;
			Head = Head->Next;
			if (!Head)
			{
				Tail = nullptr;
			}
		}
		OutItem = MoveTemp(Popped->Item);
		delete Popped;
		return true;
	}

	// Removes the front item without reading it.
	bool Pop()
	{
		T Discarded;
		return Dequeue(Discarded);
	}

	void Empty()
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		while (Head)
		{
			FNode* Next = Head->Next;
			delete Head;
			Head = Next;
		}
		Tail = nullptr;
	}

	bool IsEmpty() const
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		return Head == nullptr;
	}

	bool Peek(T& OutItem) const
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (!Head)
		{
			return false;
		}
		OutItem = Head->Item;
		return true;
	}

	// The front item, or null; valid until it is dequeued.
	T* Peek()
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		return Head ? &Head->Item : nullptr;
	}

private:
	struct FNode
	{
		T Item;
		FNode* Next;
	};

	bool EnqueueNode(FNode* Node)
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (Tail)
		{
			Tail->Next = Node;
		}
		else
		{
			Head = Node;
		}
		Tail = Node;
		return true;
	}

	mutable std::mutex Mutex;
	FNode* Head = nullptr;
	FNode* Tail = nullptr;
};
