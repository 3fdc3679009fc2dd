// Fixed-size heterogeneous value lists. The two-element tuple is the containers' key/value pair and
// names its members Key and Value, as the engine's TPair does.
#pragma once

#include "HAL/Platform.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/TypeHash.h"

#include <type_traits>

namespace UE::Core::Private::Tuple
{
	// One element of a tuple. The index is part of the type so that equal element types remain
	// distinct bases: for three int32 elements they are the storages for indices 0, 1 and 2, where
	// a repeated identical base would not compile.
	template <SIZE_T Index, typename T>
	struct TTupleElementStorage
	{
		T Value;

		TTupleElementStorage() = default;
		template <typename ArgType>
		explicit TTupleElementStorage(ArgType&& Arg)
			: Value(Forward<ArgType>(Arg))
		{
		}
	};

	template <typename Indices, typename... Types>
	struct TTupleStorage;

	// Inherits one storage per element by expanding Indices and Types in step, so both packs must
	// have the same length.
	template <SIZE_T... Indices, typename... Types>
	struct TTupleStorage<std::index_sequence<Indices...>, Types...> : TTupleElementStorage<Indices, Types>...
	{
		TTupleStorage() = default;
		// The unused int keeps this forwarding constructor from competing with the copy
		// constructor when there is a single argument.
		template <typename... ArgTypes>
		explicit TTupleStorage(int, ArgTypes&&... Args)
			: TTupleElementStorage<Indices, Types>(Forward<ArgTypes>(Args))...
		{
		}
	};

	template <SIZE_T Index, typename... Types>
	struct TNthType;

	template <typename First, typename... Rest>
	struct TNthType<0, First, Rest...> { typedef First Type; };

	// Drops one type and lowers the index until it reaches 0. Index 2 of <A, B, C> becomes index 1
	// of <B, C>, then index 0 of <C>, which gives C. An index past the end finds no definition and
	// fails to compile.
	template <SIZE_T Index, typename First, typename... Rest>
	struct TNthType<Index, First, Rest...> { typedef typename TNthType<Index - 1, Rest...>::Type Type; };
}

// General tuple for any number of elements except two, which the specialization below takes over.
// The bases are private, so elements are reached through Get.
template <typename... Types>
struct TTuple : private UE::Core::Private::Tuple::TTupleStorage<std::index_sequence_for<Types...>, Types...>
{
private:
	typedef UE::Core::Private::Tuple::TTupleStorage<std::index_sequence_for<Types...>, Types...> Super;

	template <SIZE_T Index>
	using TElement = typename UE::Core::Private::Tuple::TNthType<Index, Types...>::Type;

	template <SIZE_T Index>
	using TStorage = UE::Core::Private::Tuple::TTupleElementStorage<Index, TElement<Index>>;

public:
	TTuple() = default;

	// Takes part in overload resolution when there is exactly one argument per element, and never
	// for the empty tuple, which has its default constructor.
	template <typename... ArgTypes, typename = std::enable_if_t<sizeof...(ArgTypes) == sizeof...(Types) && (sizeof...(Types) > 0)>>
	explicit TTuple(ArgTypes&&... Args)
		: Super(0, Forward<ArgTypes>(Args)...)
	{
	}

	// Casting to the storage base for Index selects the element at compile time, without any
	// search.
	template <SIZE_T Index>
	TElement<Index>& Get() & { return static_cast<TStorage<Index>&>(*this).Value; }

	template <SIZE_T Index>
	const TElement<Index>& Get() const & { return static_cast<const TStorage<Index>&>(*this).Value; }

	// On an expiring tuple the element can be moved from. If the element type is itself an lvalue
	// reference, reference collapsing keeps the result an lvalue, so the referred object is not
	// moved.
	template <SIZE_T Index>
	TElement<Index>&& Get() && { return static_cast<TElement<Index>&&>(static_cast<TStorage<Index>&>(*this).Value); }

	// Unpacks the elements behind the extra arguments: with the tuple (1, 2, 3), ApplyAfter(F, X)
	// calls F(X, 1, 2, 3), while ApplyBefore calls F(1, 2, 3, X). The method is const, so elements
	// held by value arrive as const.
	template <typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyAfter(FuncType&& Func, ArgTypes&&... Args) const
	{
		return ApplyAfterImpl(std::index_sequence_for<Types...>(), Forward<FuncType>(Func), Forward<ArgTypes>(Args)...);
	}

	template <typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyBefore(FuncType&& Func, ArgTypes&&... Args) const
	{
		return ApplyBeforeImpl(std::index_sequence_for<Types...>(), Forward<FuncType>(Func), Forward<ArgTypes>(Args)...);
	}

	static constexpr SIZE_T Num() { return sizeof...(Types); }

	friend bool operator==(const TTuple& A, const TTuple& B)
	{
		return A.EqualsImpl(B, std::index_sequence_for<Types...>());
	}

	friend bool operator!=(const TTuple& A, const TTuple& B)
	{
		return !(A == B);
	}

	friend bool operator<(const TTuple& A, const TTuple& B)
	{
		return A.LessImpl<0>(B);
	}

	friend uint32 GetTypeHash(const TTuple& Tuple)
	{
		return Tuple.HashImpl(std::index_sequence_for<Types...>());
	}

private:
	template <SIZE_T... Indices, typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyAfterImpl(std::index_sequence<Indices...>, FuncType&& Func, ArgTypes&&... Args) const
	{
		return Func(Forward<ArgTypes>(Args)..., Get<Indices>()...);
	}

	template <SIZE_T... Indices, typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyBeforeImpl(std::index_sequence<Indices...>, FuncType&& Func, ArgTypes&&... Args) const
	{
		return Func(Get<Indices>()..., Forward<ArgTypes>(Args)...);
	}

	template <SIZE_T... Indices>
	bool EqualsImpl(const TTuple& Other, std::index_sequence<Indices...>) const
	{
		// Compares from left to right and stops at the first difference. The leading true makes
		// two empty tuples equal.
		return (true && ... && (Get<Indices>() == Other.template Get<Indices>()));
	}

	// Lexicographic order using nothing but operator< of the elements. For (1, 5, 0) < (1, 3, 9),
	// index 0 ties, then 5 < 3 is false and 3 < 5 is true, so the result is false and index 2 is
	// not examined.
	template <SIZE_T Index>
	bool LessImpl(const TTuple& Other) const
	{
		// Running past the last element means that all were equivalent, hence not less. The branch
		// must be constexpr, since Get with this index would not compile.
		if constexpr (Index == sizeof...(Types))
		{
			return false;
		}
		else
		{
			if (Get<Index>() < Other.template Get<Index>())
			{
				return true;
			}
			if (Other.template Get<Index>() < Get<Index>())
			{
				return false;
			}
			return LessImpl<Index + 1>(Other);
		}
	}

	template <SIZE_T... Indices>
	uint32 HashImpl(std::index_sequence<Indices...>) const
	{
		// Folds the element hashes in index order, starting from 0. Every element type needs a
		// GetTypeHash overload.
		uint32 Hash = 0;
		((Hash = HashCombine(Hash, GetTypeHash(Get<Indices>()))), ...);
		return Hash;
	}
};

// The pair: plain public members, so structured bindings and aggregate-like use work.
template <typename KeyType, typename ValueType>
struct TTuple<KeyType, ValueType>
{
	KeyType Key;
	ValueType Value;

	TTuple() = default;

	template <typename KeyArg, typename ValueArg>
	TTuple(KeyArg&& InKey, ValueArg&& InValue)
		: Key(Forward<KeyArg>(InKey))
		, Value(Forward<ValueArg>(InValue))
	{
	}

	// Converts a pair of other types member by member. The same type is excluded so that the
	// ordinary copy constructor handles it.
	template <typename OtherKey, typename OtherValue, typename = std::enable_if_t<!std::is_same_v<TTuple<OtherKey, OtherValue>, TTuple>>>
	TTuple(const TTuple<OtherKey, OtherValue>& Other)
		: Key(Other.Key)
		, Value(Other.Value)
	{
	}

	template <SIZE_T Index>
	decltype(auto) Get() &
	{
		static_assert(Index < 2, "Pair index out of range");
		// The parentheses matter: decltype(auto) turns (Key) into a reference to the member,
		// whereas plain Key would return a copy.
		if constexpr (Index == 0) { return (Key); } else { return (Value); }
	}

	template <SIZE_T Index>
	decltype(auto) Get() const &
	{
		static_assert(Index < 2, "Pair index out of range");
		if constexpr (Index == 0) { return (Key); } else { return (Value); }
	}

	static constexpr SIZE_T Num() { return 2; }

	template <typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyAfter(FuncType&& Func, ArgTypes&&... Args) const
	{
		return Func(Forward<ArgTypes>(Args)..., Key, Value);
	}

	template <typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyBefore(FuncType&& Func, ArgTypes&&... Args) const
	{
		return Func(Key, Value, Forward<ArgTypes>(Args)...);
	}

	friend bool operator==(const TTuple& A, const TTuple& B) { return A.Key == B.Key && A.Value == B.Value; }
	friend bool operator!=(const TTuple& A, const TTuple& B) { return !(A == B); }
	friend bool operator<(const TTuple& A, const TTuple& B)
	{
		// The key decides and the value breaks ties. (1, 9) < (2, 0) holds by key alone; the
		// reverse fails because 1 < 2 blocks the value comparison, even though nothing but
		// operator< is used.
		return A.Key < B.Key || (!(B.Key < A.Key) && A.Value < B.Value);
	}
	friend uint32 GetTypeHash(const TTuple& Pair) { return HashCombine(GetTypeHash(Pair.Key), GetTypeHash(Pair.Value)); }
};

template <typename KeyType, typename ValueType>
using TPair = TTuple<KeyType, ValueType>;

// Decaying the types makes the tuple own its elements: references and const are stripped, and
// arrays are stored as pointers.
template <typename... Types>
FORCEINLINE TTuple<std::decay_t<Types>...> MakeTuple(Types&&... Args)
{
	return TTuple<std::decay_t<Types>...>(Forward<Types>(Args)...);
}

// Holds references and copies nothing, so the arguments must outlive the result. This suits
// member-wise comparison, as in Tie(A, B) < Tie(C, D).
template <typename... Types>
FORCEINLINE TTuple<Types&...> Tie(Types&... Args)
{
	return TTuple<Types&...>(Args...);
}

// Left undefined for anything but a tuple, so asking for the arity of another type is a compile
// error. Pairs match the specialization too and give 2.
template <typename T> struct TTupleArity;
template <typename... Types> struct TTupleArity<TTuple<Types...>> { enum { Value = sizeof...(Types) }; };

// Carries a key and a value in the form TCallTraits chooses for passing parameters. That form may
// be a reference, so an initializer should not outlive the arguments it was made from.
template <typename KeyType, typename ValueType>
struct TPairInitializer
{
	typename TCallTraits<KeyType>::ParamType Key;
	typename TCallTraits<ValueType>::ParamType Value;
};
