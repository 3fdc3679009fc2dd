/*
 * Builds the chest with its lock already in place as a default subobject.
 */
#include "Player/TavrinTestChest.h"

ATavrinTestChest::ATavrinTestChest()
{
	Lock = CreateDefaultSubobject<UTavrinCodeLockComponent>(TEXT("Lock"));
}
