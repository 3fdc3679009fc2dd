/*
 * Keeps one process-wide list that pairs a user object with the widget it focuses, both held
 * weakly, so an entry keeps neither alive. Setting a focus first purges dead entries, then updates
 * the user's entry or appends one; lookups scan the list from either side of the pair.
 */
#include "Framework/SlateUserFocus.h"

#include "UObject/WeakObjectPtrTemplates.h"

namespace
{
	struct FUserFocus
	{
		TWeakObjectPtr<const UObject> User;
		TWeakObjectPtr<UObject> Widget;
	};

	// Users whose object is gone are dropped on the next change.
	TArray<FUserFocus>& Focuses()
	{
		static TArray<FUserFocus> Entries;
		return Entries;
	}

	// User must not be null: an entry whose user is gone also reads as null and would match.
	FUserFocus* FindEntry(const UObject* User)
	{
		for (FUserFocus& Entry : Focuses())
		{
			if (Entry.User.Get() == User)
			{
				return &Entry;
			}
		}
		return nullptr;
	}

	void DropStale()
	{
		TArray<FUserFocus>& Entries = Focuses();
		// Runs backwards because RemoveAt shifts later entries down: after removing index 1 of
		// three, a forward loop would skip the old entry 2.
		for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
		{
			if (!Entries[Index].User.IsValid() || !Entries[Index].Widget.IsValid())
			{
				Entries.RemoveAt(Index);
			}
		}
	}
}

UObject* FSlateUserFocus::GetFocusedWidget(const UObject* User)
{
	const FUserFocus* Entry = User ? FindEntry(User) : nullptr;
	return Entry ? Entry->Widget.Get() : nullptr;
}

void FSlateUserFocus::SetFocusedWidget(const UObject* User, UObject* Widget)
{
	DropStale();
	if (!User)
	{
		return;
	}
	if (!Widget)
	{
		ClearFocus(User);
		return;
	}
	if (FUserFocus* Entry = FindEntry(User))
	{
		Entry->Widget = Widget;
		return;
	}
	FUserFocus Entry;
	Entry.User = User;
	Entry.Widget = Widget;
	Focuses().Add(Entry);
}

void FSlateUserFocus::ClearFocus(const UObject* User)
{
	TArray<FUserFocus>& Entries = Focuses();
	for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
	{
		if (Entries[Index].User.Get() == User || !Entries[Index].User.IsValid())
		{
			Entries.RemoveAt(Index);
		}
	}
}

const UObject* FSlateUserFocus::FindUserFocusing(const UObject* Widget)
{
	if (!Widget)
	{
		return nullptr;
	}
	for (const FUserFocus& Entry : Focuses())
	{
		// Several users may focus one widget; the earliest entry wins.
		if (Entry.Widget.Get() == Widget)
		{
			return Entry.User.Get();
		}
	}
	return nullptr;
}
