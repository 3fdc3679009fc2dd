// The bytes of one save game: a header, then the object's properties tagged by name, type and size.
#pragma once

#include "CoreMinimal.h"

class USaveGame;

namespace SaveGameFormat
{
	/** The newest layout this build writes and reads; a file of a newer one is refused. */
	constexpr int32 CurrentVersion = 1;

	/**
	 * "GVAS", the layout version, the class path, then the properties. Every non-transient reflected
	 * property is written, so that a subclass need not mark its fields for saving.
	 */
	bool Write(const USaveGame* Object, TArray<uint8>& OutBytes);

	/**
	 * A new object of the class the bytes name, filled from them; null when anything is wrong with
	 * them (tag, version, class, a length or count past the end, a value that does not fill its tag).
	 * Properties the class no longer has, or whose type changed, are skipped by their size; those the
	 * bytes lack keep the class's defaults.
	 */
	USaveGame* Read(const TArray<uint8>& Bytes);
}
