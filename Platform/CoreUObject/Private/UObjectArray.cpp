#include "UObject/UObjectArray.h"

#include "ObjectSystemInternals.h"

FUObjectArray GUObjectArray;

int32 FUObjectArray::AllocateIndex(UObject* Object)
{
	FUObjectItem Item;
	Item.Object = Object;
	Item.SerialNumber = NextSerialNumber++;
	++NumLive;
	return Items.Add(Item);
}

void FUObjectArray::FreeIndex(int32 Index)
{
	if (Index >= 0 && Index < Items.Num() && Items[Index].Object)
	{
		Items[Index].Object = nullptr;
		--NumLive;
	}
}

const FUObjectItem* FUObjectArray::IndexToObject(int32 Index) const
{
	return (Index >= 0 && Index < Items.Num()) ? &Items[Index] : nullptr;
}

void FUObjectArray::ShutdownUObjectArray()
{
	// Every object is marked first, so destructors that look at other objects see them dead but
	// still in memory; then the newest go first, so outers outlive what they contain.
	for (FUObjectItem& Item : Items)
	{
		if (Item.Object)
		{
			Item.Object->SetFlags((EObjectFlags)(RF_PendingKill | RF_BeginDestroyed));
		}
	}
	FObjectSystemInternals::ClearHash();
	for (int32 Index = Items.Num() - 1; Index >= 0; --Index)
	{
		if (UObject* Object = Items[Index].Object)
		{
			Items[Index].Object = nullptr;
			--NumLive;
			FObjectSystemInternals::DestroyAndFree(Object);
		}
	}
	Items.Empty();
}
