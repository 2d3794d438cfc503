//! name: Randomly Distributed
//! uuid: {274a5387-c365-4db8-8759-8fe33619b033}
//! type: Distribution
//! class: NLPExtension_Randomly_Distributed
//! phrases: randomly distributed
//! version: 01.000
//! description: Scatters the objects of a noun at random.
// Distribution "Randomly Distributed" ("randomly distributed"): the objects of the noun are
// scattered without overlap over the ranges its relationship set (over the right noun's top for
// "on"); the arrangement itself is the application's.
class NLPExtension_Randomly_Distributed
{
    void distribute( Instance &instance, Noun &noun, Expression& exp )
    {
        instance.randomArrangeNounObjects( noun );
    }
}
